// The main window.
#ifndef LUMARO_WINDOW_UNIT1_H
#define LUMARO_WINDOW_UNIT1_H

#include <string_view>

#include "Form.h"
#include "Lookup.h"
#include "TextCodec.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCheckBox;
class TKeyListModel;
class TListBox;
class TPanel;
class TRadioGroup;
class TSplitter;

// The window "Quorvel". Its controls are built from the form description in Unit1Form.cpp.
// FormCreate loads the dictionaries and shows the first; the handlers answer the user, each
// connected to the signal that tells of the user's action and of nothing done from code.
class TForm1 : public TForm {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    Q_DISABLE_COPY_MOVE(TForm1)

    // The controls, owned by the window, in their declaration order.
    QPlainTextEdit* Memo1 = nullptr;
    TPanel* Panel1 = nullptr;
    TListBox* ListBox1 = nullptr;
    TPanel* Panel2 = nullptr;
    QLineEdit* eSearch1 = nullptr;
    TPanel* ValuePanel = nullptr;
    TPanel* Panel4 = nullptr;
    QLineEdit* eSearch2 = nullptr;
    QPlainTextEdit* mResultValue = nullptr;
    TPanel* Panel5 = nullptr;
    TRadioGroup* rgDBase = nullptr;
    TSplitter* Splitter1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;

  private slots:
    void FormCreate();
    void eSearch1Change();
    void ListBox1Click();
    void rgDBaseClick();
    void FormDestroy();
    void Panel4Resize();
    void Panel2Resize();
    void eSearch2Change();
    void CheckBox1Click();

  private:
    void ShowAllEntries(int index);
    void Search(const QString& text, TResultList (*filter)(int, std::string_view));
    void ShowResult(TResultList result, const TTextCodec& codec);
    TTextCodec CodecOf(int index) const;

    // Unit1Form.cpp: the form description and what builds the window from it.
    void CreateControls();
    void ApplyProperties();
    void WireEvents();

    // ListBox1's items: the entries of the result it shows.
    TKeyListModel* ListBox1Items = nullptr;
    // The encoding of a dictionary that is not UTF-8.
    TTextCodec systemCodePage_ = TTextCodec::SystemCodePage();
};

extern TForm1* Form1;

#endif
