#include "Unit1.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Align.h"
#include "Application.h"
#include "CheckBox.h"
#include "Dictionaries.h"
#include "KeyListModel.h"
#include "ListBox.h"
#include "Lookup.h"
#include "Panel.h"
#include "RadioGroup.h"
#include "StartupTimeline.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    CreateControls();
    ApplyProperties();
    WireEvents();
    MarkStartupStep("form built");
    // Any other start-up error ends the start-up there; it is shown, and the window is made all
    // the same.
    RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    hide();
    FormDestroy();
}

void TForm1::FormCreate() {
    Dict1 = std::make_unique<TDictionary>();
    Dict2 = std::make_unique<TDictionary>();
    // Each file loads on its own: one that cannot be read is shown in its error box and leaves
    // the other file, the layout and the list as they would be without it.
    RunGuarded([] { LoadDictionaryFile("LUMARO1.TXT", *Dict1); });
    MarkStartupStep("LUMARO1.TXT loaded");
    RunGuarded([] { LoadDictionaryFile("LUMARO2.TXT", *Dict2); });
    MarkStartupStep("LUMARO2.TXT loaded");
    SetAlign(mResultValue, alClient);
    SetAlign(ValuePanel, alClient);
    SetAlign(ListBox1, alClient);
    MarkStartupStep("laid out");
    ShowAllEntries(0);
    MarkStartupStep("entries listed");
}

void TForm1::eSearch1Change() { Search(eSearch1->text(), FilterByKey); }

// The value display, also run after every rebuild of the list.
void TForm1::ListBox1Click() {
    const TKeyValue* selected = ListBox1Items->Entry(ListBox1->ItemIndex());
    if (!selected)
        mResultValue->clear();
    else
        mResultValue->setPlainText(ListBox1Items->Codec().Decode(selected->Value));
}

void TForm1::rgDBaseClick() { ShowAllEntries(rgDBase->ItemIndex()); }

void TForm1::FormDestroy() {
    try {
        ListBox1Items->SetResult({});  // the list lets go of the entries before they go
        Dict1.reset();
        Dict2.reset();
    } catch (...) {
        // Shutdown reports nothing.
    }
}

// Each search box ends a fixed distance before the right edge of its bar.
void TForm1::Panel4Resize() { eSearch2->resize(Panel4->width() - 50, eSearch2->height()); }

void TForm1::Panel2Resize() { eSearch1->resize(Panel2->width() - 40, eSearch1->height()); }

void TForm1::eSearch2Change() { Search(eSearch2->text(), FilterByValue); }

void TForm1::CheckBox1Click() { SetFormStyle(CheckBox1->isChecked() ? fsStayOnTop : fsNormal); }

void TForm1::ShowAllEntries(int index) {
    ListBox1Items->SetResult({});
    ShowResult(ListAll(index), CodecOf(index));
}

// A search looks at its own box alone; an empty box shows the whole dictionary.
void TForm1::Search(const QString& text, TResultList (*filter)(int, std::string_view)) {
    const int index = rgDBase->ItemIndex();
    if (text.isEmpty()) {
        ShowAllEntries(index);
        return;
    }
    ListBox1Items->SetResult({});  // the old rows go before the filter makes the new ones
    const TTextCodec codec = CodecOf(index);
    // The search text in the dictionary's encoding; a character that the encoding lacks is in
    // none of its entries.
    const std::optional<std::string> bytes = codec.Encode(text);
    ShowResult(bytes ? filter(index, *bytes) : TResultList{}, codec);
}

// Fills the list with a result whose texts are in `codec`'s encoding, selects its first item if
// there is one, and shows that item's value.
void TForm1::ShowResult(TResultList result, const TTextCodec& codec) {
    ListBox1Items->SetResult(std::move(result), codec);
    ListBox1->SetTextCodec(codec);
    if (ListBox1Items->rowCount() > 0) ListBox1->SetItemIndex(0);
    ListBox1Click();
}

// Each dictionary is shown, and searched, in the encoding its file was found to be in.
TTextCodec TForm1::CodecOf(int index) const {
    const TDictionary* dictionary = DictionaryAt(index);
    if (dictionary && dictionary->Encoding() == TTextEncoding::CodePage) return systemCodePage_;
    return TTextCodec::Utf8();
}
