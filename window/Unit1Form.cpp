// The form description of TForm1, and what builds the window from it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Align.h"
#include "Application.h"
#include "CheckBox.h"
#include "KeyListModel.h"
#include "ListBox.h"
#include "Panel.h"
#include "RadioGroup.h"
#include "Splitter.h"
#include "Unit1.h"

namespace {

// Creates the control held by `Field`, of the field's class, and stores it there.
template <auto Field>
QWidget* New(TForm1& form, QWidget* parent) {
    using TControl = std::remove_pointer_t<std::remove_reference_t<decltype(form.*Field)>>;
    form.*Field = new TControl(parent);
    return form.*Field;
}

struct TControlDescription {
    QWidget* (*Create)(TForm1& form, QWidget* parent);
    const char* Name;
    const char* Parent;  // "Form1": the window's client area
    QRect Bounds;        // Left, Top, Width x Height in the parent's client area
    TAlign Align;
    int TabOrder;      // among the controls of the same parent; -1: not a tab stop
    const char* Text;  // caption, or a text box's text
};

// clang-format off
// Every control, in creation order; pixels at 96 pixels per inch.
const TControlDescription kFormDescription[] = {
    // class                      name          parent        Left Top  W    H       Align     Tab Text
    {New<&TForm1::Splitter1>,    "Splitter1",  "Form1",      {161,  49,   8, 187}, alLeft,   -1, ""},
    {New<&TForm1::Memo1>,        "Memo1",      "Form1",      {336, 264,  81,  49}, alNone,    0, ""},
    {New<&TForm1::Panel1>,       "Panel1",     "Form1",      {  0,  49, 161, 187}, alLeft,    1, ""},
    {New<&TForm1::ListBox1>,     "ListBox1",   "Panel1",     {  1,  34, 136, 152}, alLeft,    0, ""},
    {New<&TForm1::Panel2>,       "Panel2",     "Panel1",     {  1,   1, 159,  33}, alTop,     1, ""},
    {New<&TForm1::Label2>,       "Label2",     "Panel2",     {  8,   8,  18,  13}, alNone,   -1, "&Key"},
    {New<&TForm1::eSearch1>,     "eSearch1",   "Panel2",     { 32,   6, 121,  19}, alNone,    0, ""},
    {New<&TForm1::ValuePanel>,   "ValuePanel", "Form1",      {169,  49, 265, 187}, alLeft,    2, ""},
    {New<&TForm1::Panel4>,       "Panel4",     "ValuePanel", {  1,   1, 263,  32}, alTop,     0, ""},
    {New<&TForm1::Label1>,       "Label1",     "Panel4",     {  8,   8,  27,  13}, alNone,   -1, "&Value"},
    {New<&TForm1::eSearch2>,     "eSearch2",   "Panel4",     { 40,   6, 217,  19}, alNone,    0, ""},
    {New<&TForm1::mResultValue>, "mResultValue", "ValuePanel", {40, 64, 185,  89}, alNone,    1, "mResultValue"},
    {New<&TForm1::Panel5>,       "Panel5",     "Form1",      {  0,   0, 451,  49}, alTop,     3, ""},
    {New<&TForm1::rgDBase>,      "rgDBase",    "Panel5",     {  8,   7, 209,  34}, alNone,    0, "DBase "},
    {New<&TForm1::CheckBox1>,    "CheckBox1",  "Panel5",     {248,  16,  97,  17}, alNone,    1, "Stay on top"},
};
// clang-format on

const QRect kFormFrame(2, 107, 459, 263);  // outer bounds on the screen, frame included
constexpr char kFormCaption[] = "Quorvel";
constexpr char kFontFamily[] = "MS Sans Serif";
// Where the designed font is missing: a free font with Arial's widths, close to the designed
// font's, so that captions fit the places laid out for them.
constexpr char kStandInFontFamily[] = "Liberation Sans";
constexpr int kFontPointSize = 8;
constexpr int kSplitterMinSize = 30;
constexpr int kDBaseColumns = 2;
constexpr int kDBaseItemIndex = 0;
constexpr const char* kDBaseItems[] = {"&Quorvel", "&English"};

// What a screen reader calls the controls that have no label of their own; the search boxes
// are named by their labels, the buttons by their captions.
constexpr char kKeyListName[] = "Keys";
constexpr char kValueBoxName[] = "Value of the selected key";

// Qt's edit boxes otherwise stop at 32767 characters.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

// The one-pixel border of an edit box drawn flat rather than sunken.
constexpr char kFlatEditStyle[] =
    "QLineEdit { border: 1px solid palette(window-text); background: palette(base); }";

QWidget* ControlNamed(const TForm1& form, std::string_view name) {
    if (name == "Form1") return form.Client();
    return form.Client()->findChild<QWidget*>(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void SetText(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setPlainText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
}

// Depth first, each parent's controls by TabOrder; a radio group is entered at its items.
void AppendTabChain(const TForm1& form, std::string_view parent, std::vector<QWidget*>& chain) {
    std::vector<const TControlDescription*> controls;
    for (const TControlDescription& control : kFormDescription)
        if (control.Parent == parent) controls.push_back(&control);
    std::stable_sort(controls.begin(), controls.end(),
                     [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
    for (const TControlDescription* control : controls) {
        QWidget* widget = ControlNamed(form, control->Name);
        if (auto* group = qobject_cast<TRadioGroup*>(widget)) {
            for (int index = 0; index < group->Count(); ++index)
                chain.push_back(group->Item(index));
        } else if (control->TabOrder >= 0 && (widget->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(widget);
        }
        AppendTabChain(form, control->Name, chain);
    }
}

}  // namespace

void TForm1::CreateControls() {
    for (const TControlDescription& control : kFormDescription) {
        QWidget* widget = control.Create(*this, ControlNamed(*this, control.Parent));
        widget->setObjectName(control.Name);
    }
}

void TForm1::ApplyProperties() {
    setObjectName("Form1");
    setWindowTitle(kFormCaption);
    QFont font(kFontFamily, kFontPointSize);
    font.setFamilies({kFontFamily, kStandInFontFamily});
    font.setStyleHint(QFont::SansSerif);  // where both are missing
    setFont(font);
    SetDesignedFrame(kFormFrame);

    // As when a form is read: every control stands at its designed place before any is aligned.
    std::vector<TContainer*> containers{Client()};
    for (TContainer* container : Client()->findChildren<TContainer*>())
        containers.push_back(container);
    for (TContainer* container : containers) container->DisableAlign();
    for (const TControlDescription& control : kFormDescription) {
        QWidget* widget = ControlNamed(*this, control.Name);
        widget->setGeometry(control.Bounds);
        SetAlign(widget, control.Align);
        SetText(widget, control.Text);
    }

    Memo1->hide();
    Memo1->setFocusPolicy(Qt::NoFocus);  // the line reader is never the user's to reach
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    ListBox1Items = new TKeyListModel(ListBox1);
    ListBox1->setModel(ListBox1Items);

    for (QLineEdit* searchBox : {eSearch1, eSearch2}) {
        searchBox->setStyleSheet(kFlatEditStyle);
        searchBox->setMaxLength(kNoLengthLimit);
    }

    mResultValue->setFrameStyle(QFrame::Box | QFrame::Plain);
    mResultValue->setLineWidth(1);
    mResultValue->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mResultValue->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mResultValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mResultValue->setTabChangesFocus(true);
    mResultValue->setAccessibleName(kValueBoxName);
    ListBox1->setAccessibleName(kKeyListName);

    rgDBase->SetColumns(kDBaseColumns);
    rgDBase->SetItems({kDBaseItems[0], kDBaseItems[1]});
    rgDBase->SetItemIndex(kDBaseItemIndex);
    rgDBase->setAccessibleName(rgDBase->title().trimmed());  // read without the caption's blank

    Splitter1->SetMinSize(kSplitterMinSize);

    // Labels are as wide as their text in the font at hand.
    Label1->setBuddy(eSearch2);
    Label2->setBuddy(eSearch1);
    Label1->resize(Label1->sizeHint());
    Label2->resize(Label2->sizeHint());

    for (TContainer* container : containers) container->EnableAlign();

    std::vector<QWidget*> chain;
    AppendTabChain(*this, "Form1", chain);
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    ListBox1->setFocus();
}

// Each handler hears of the user's doing only: a search box's edits (textEdited, not
// textChanged), the list's and the selector's choices, the check box's toggles. An error in a
// handler is shown and ends it there (ConnectGuarded).
void TForm1::WireEvents() {
    ConnectGuarded(eSearch1, &QLineEdit::textEdited, this, &TForm1::eSearch1Change);
    ConnectGuarded(ListBox1, &TListBox::Click, this, &TForm1::ListBox1Click);
    ConnectGuarded(rgDBase, &TRadioGroup::Click, this, &TForm1::rgDBaseClick);
    ConnectGuarded(Panel4, &TPanel::Resized, this, &TForm1::Panel4Resize);
    ConnectGuarded(Panel2, &TPanel::Resized, this, &TForm1::Panel2Resize);
    ConnectGuarded(eSearch2, &QLineEdit::textEdited, this, &TForm1::eSearch2Change);
    ConnectGuarded(CheckBox1, &TCheckBox::Click, this, &TForm1::CheckBox1Click);
}
