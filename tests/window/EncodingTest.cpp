// Dictionaries in the encoding they were written in: shown, searched and typed in.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>

#include "Dictionaries.h"
#include "FormFixture.h"
#include "RadioGroup.h"
#include "TextCodec.h"

namespace {

// The same entries in Windows-1252 and in UTF-8; keys and values hold "ß" and "é", and several
// an "o", which a look-alike of "ő" would find.
constexpr char kWindows1252[] =
    "Stra\xDF"
    "e:road\r\ncaf\xE9:coffee\r\noak:tree\r\nroad:Stra\xDF"
    "e\r\ncoffee:caf\xE9\r\n";
constexpr char kUtf8[] =
    "Stra\xC3\x9F"
    "e:road\r\ncaf\xC3\xA9:coffee\r\noak:tree\r\nroad:Stra\xC3\x9F"
    "e\r\n"
    "coffee:caf\xC3\xA9\r\n";

const QStringList kKeys = {"Straße", "café", "oak", "road", "coffee"};
// The UTF-8 file's keys read as Windows-1252, as a file that is not UTF-8 throughout is.
const QStringList kUtf8KeysAsWindows1252 = {"StraÃŸe", "cafÃ©", "oak", "road", "coffee"};

// The first dictionary is the Windows-1252 file, the second the UTF-8 one.
enum TFile { kWindows1252File, kUtf8File };

}  // namespace

class EncodingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (TTextCodec::SystemCodePage().Decode("\xDF") != "ß")
            QSKIP("the system's code page is not Windows-1252");
    }

    void cleanup() { started_.reset(); }

    void eachFileShowsAsWritten() {
        Start(kWindows1252, kUtf8);
        QCOMPARE(Dict1->Encoding(), TTextEncoding::CodePage);
        QCOMPARE(started_->Keys(), kKeys);
        QCOMPARE(Value(), "road");
        Choose(kUtf8File);
        QCOMPARE(Dict2->Encoding(), TTextEncoding::Utf8);
        QCOMPARE(started_->Keys(), kKeys);
        QCOMPARE(Value(), "road");
        QCOMPARE(Dict2->Entries()[0].Key,
                 "Stra\xC3\x9F"
                 "e");  // the bytes as they were
    }

    // Back from the UTF-8 file, the first file is shown and searched in its own encoding again.
    void switchingBackUsesTheFirstFilesEncodingAgain() {
        Start(kWindows1252, kUtf8);
        Choose(kUtf8File);
        TypeText(started_->Control("eSearch1"), "é");
        QCOMPARE(started_->Keys(), QStringList{"café"});
        Choose(kWindows1252File);
        QCOMPARE(started_->Keys(), kKeys);
        TypeText(started_->Control("eSearch2"), "é");
        QCOMPARE(started_->Keys(), QStringList{"coffee"});
        QCOMPARE(Value(), "café");
    }

    void aTypedLetterIsSearchedForInTheFilesEncoding_data() {
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("value");
        for (const TFile file : {kWindows1252File, kUtf8File}) {
            const char* name = file == kWindows1252File ? "Windows-1252" : "UTF-8";
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, what)))
                       << int(file);
            };
            // A letter that both files hold: its entry is found in either.
            const auto found = [&](const char* what, const char* box, const char* typed,
                                   const char* key, const char* value) {
                row(what) << box << typed << QStringList{key} << value;
            };
            found("key ß", "eSearch1", "ß", "Straße", "road");
            found("key é", "eSearch1", "é", "café", "coffee");
            found("value ß", "eSearch2", "ß", "road", "Straße");
            found("value é", "eSearch2", "é", "coffee", "café");
            const auto foundNowhere = [&](const char* what, const char* box, const char* typed) {
                row(what) << box << typed << QStringList{} << "";
            };
            foundNowhere("key: a whole word", "eSearch1", "STRASSE");
            // Windows-1252 has neither; a look-alike would find every "o".
            foundNowhere("key ő", "eSearch1", "ő");
            foundNowhere("value ő", "eSearch2", "ő");
            foundNowhere("key я", "eSearch1", "я");
            foundNowhere("value ſ, a long s", "eSearch2", "ſ");
        }
    }

    void aTypedLetterIsSearchedForInTheFilesEncoding() {
        QFETCH(int, file);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QString, value);
        Start(kWindows1252, kUtf8);
        Choose(TFile(file));
        const TShownBoxes boxes =
            WatchBoxes([&] { TypeText(started_->Control(box.toLatin1().constData()), typed); });
        QCOMPARE(boxes.count, 0);
        QCOMPARE(started_->Keys(), keys);
        QCOMPARE(Value(), value);
    }

    // A prefix typed in the key list is compared in the file's encoding too: "ſ" is no "s" in
    // Windows-1252, which lacks it, whereas a comparison without regard to case takes it for one.
    void aPrefixTypedInTheKeyListIsInTheFilesEncoding_data() {
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("Windows-1252: é") << int(kWindows1252File) << "café"
                                         << "café";
        QTest::newRow("Windows-1252: ſ") << int(kWindows1252File) << "ſ"
                                         << "coffee";
        QTest::newRow("UTF-8: é") << int(kUtf8File) << "café"
                                  << "café";
        QTest::newRow("UTF-8: ſ") << int(kUtf8File) << "ſ"
                                  << "Straße";
    }

    void aPrefixTypedInTheKeyListIsInTheFilesEncoding() {
        QFETCH(int, file);
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        Start(kWindows1252, kUtf8);
        Choose(TFile(file));
        auto* list = started_->Control<TListBox>("ListBox1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        for (const QChar character : typed) TypeKey(list, character);
        QCOMPARE(list->currentIndex().data().toString(), selected);
    }

    // One stray byte makes the whole file the code page's, even where all else is UTF-8.
    void aStrayByteNearTheEndMakesTheWholeFileTheCodePages() {
        Start(std::string(kUtf8) + "na\xEFve:simple\r\n", kUtf8);
        QCOMPARE(Dict1->Encoding(), TTextEncoding::CodePage);
        QCOMPARE(started_->Keys(), kUtf8KeysAsWindows1252 + QStringList{"naïve"});
        TypeText(started_->Control("eSearch1"), "ï");
        QCOMPARE(started_->Keys(), QStringList{"naïve"});
        QCOMPARE(Value(), "simple");
    }

    // The mark's bytes stay in the first key; the key shows without it.
    void aByteOrderMarkIsNotShown() {
        Start(std::string("\xEF\xBB\xBF") + kUtf8, kUtf8);
        QCOMPARE(Dict1->Entries()[0].Key,
                 "\xEF\xBB\xBFStra\xC3\x9F"
                 "e");
        auto* list = started_->Control<TListBox>("ListBox1");
        QCOMPARE(started_->Keys(), kKeys);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        TypeKey(list, "s");
        QCOMPARE(list->ItemIndex(), 0);  // the key starts with its "S"
        TypeText(started_->Control("eSearch1"), "str");
        QCOMPARE(started_->Keys(), QStringList{"Straße"});
    }

  private:
    void Start(const std::string& first, const std::string& second) {
        PutDictionary("LUMARO1.TXT", first);
        PutDictionary("LUMARO2.TXT", second);
        started_ = std::make_unique<TStartedForm>();
        QVERIFY(started_->Start());
        QCOMPARE(started_->boxes.count, 0);
    }

    void Choose(TFile file) {
        auto* selector = started_->Control<TRadioGroup>("rgDBase");
        if (selector->ItemIndex() != int(file))
            QTest::mouseClick(selector->Item(int(file)), Qt::LeftButton);
        QCOMPARE(selector->ItemIndex(), int(file));
    }

    QString Value() const {
        return started_->Control<QPlainTextEdit>("mResultValue")->toPlainText();
    }

    std::unique_ptr<TStartedForm> started_;
};

QTEST_MAIN(EncodingTest)
#include "EncodingTest.moc"
