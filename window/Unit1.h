// The main window.
#ifndef LUMARO_WINDOW_UNIT1_H
#define LUMARO_WINDOW_UNIT1_H

#include "Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class TPanel;
class TRadioGroup;
class TSplitter;

// The window "Quorvel". Its controls are built from the form description in Unit1Form.cpp;
// Panel2Resize and Panel4Resize keep the search boxes fitted to their bars.
class TForm1 : public TForm {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TForm1)

    // The controls, owned by the window, in their declaration order.
    QPlainTextEdit* Memo1 = nullptr;
    TPanel* Panel1 = nullptr;
    QListView* ListBox1 = nullptr;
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
    QCheckBox* CheckBox1 = nullptr;

  private slots:
    void Panel4Resize();
    void Panel2Resize();

  private:
    // Unit1Form.cpp: the form description and what builds the window from it.
    void CreateControls();
    void ApplyProperties();
    void WireEvents();
};

extern TForm1* Form1;

#endif
