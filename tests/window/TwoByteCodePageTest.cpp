// Where a character of the system's 8-bit code page may take two bytes, the second of which can
// be an ASCII letter or a backslash: run with Windows' code page 932 (Shift-JIS), elsewhere with
// the locale zh_CN.GB18030. Such a dictionary is shown as written, and a typed character finds
// only the entries where that very character stands, never a byte inside another or a pair of
// bytes across two.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

#include "FormFixture.h"
#include "RadioGroup.h"

namespace {

// Keys whose characters end in "A" or "a", two ending in a backslash, and a pair whose middle
// bytes are a third character, `across`; then a key of ASCII alone.
struct TSample {
    const char* bytes[4];
    QStringList keys;
    QString across, secondOfPair, aWhole;
};

#ifdef _WIN32
// ア 83 41, イ 83 43, ス 83 58; ソ 83 5C, ー 81 5B; 表 95 5C; 茶 92 83, カ 83 4A: ャ is 83 83.
const TSample kSample = {
    {"\x83\x41\x83\x43\x83\x58", "\x83\x5C\x81\x5B\x83\x58", "\x95\x5C", "\x92\x83\x83\x4A"},
    {"アイス", "ソース", "表", "茶カ"},
    "ャ",
    "カ",
    "ソ"};
bool Applies() { return GetACP() == 932; }
#else
// 丄 81 41, 乤 81 61; 乗 81 5C; 昞 95 5C; 伳 81 C4, 恪 E3 A1: 你 is C4 E3.
const TSample kSample = {{"\x81\x41\x81\x61", "\x81\x5C", "\x95\x5C", "\x81\xC4\xE3\xA1"},
                         {"丄乤", "乗", "昞", "伳恪"},
                         "你",
                         "恪",
                         "乗"};
bool Applies() {
    const locale_t chinese = newlocale(LC_CTYPE_MASK, "zh_CN.GB18030", locale_t{});
    if (chinese == locale_t{}) return false;
    freelocale(chinese);
    return qEnvironmentVariable("LC_ALL") == "zh_CN.GB18030";
}
#endif

const char* const kValues[] = {"ice", "sauce", "table", "tea"};

std::string FirstDictionary() {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += std::string(kSample.bytes[i]) + ":" + kValues[i] + "\r\n";
    return bytes + "a\\A:ascii\r\n";
}

// The same characters as values.
std::string SecondDictionary() {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += std::string(kValues[i]) + ":" + kSample.bytes[i] + "\r\n";
    return bytes;
}

}  // namespace

class TwoByteCodePageTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!Applies()) QSKIP("the system's code page is not the one of this test");
        PutDictionary("LUMARO1.TXT", FirstDictionary());
        PutDictionary("LUMARO2.TXT", SecondDictionary());
    }

    void theDictionaryIsShownAsWritten() {
        TStartedForm started;
        QVERIFY(started.Start());
        QCOMPARE(started.boxes.count, 0);
        QCOMPARE(started.Keys(), kSample.keys + QStringList{"a\\A"});
        QCOMPARE(started.Control<QPlainTextEdit>("mResultValue")->toPlainText(), "ice");
    }

    void aTypedCharacterFindsOnlyWhereItStands_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("a, not a second byte") << "eSearch1"
                                              << "a" << QStringList{"a\\A"};
        QTest::newRow("A, not a second byte") << "eSearch1"
                                              << "A" << QStringList{"a\\A"};
        QTest::newRow("backslash, not a second byte") << "eSearch1"
                                                      << "\\" << QStringList{"a\\A"};
        QTest::newRow("a character not across two")
            << "eSearch1" << kSample.across << QStringList{};
        QTest::newRow("the second of a pair")
            << "eSearch1" << kSample.secondOfPair << QStringList{kSample.keys[3]};
        QTest::newRow("a character with a backslash")
            << "eSearch1" << kSample.aWhole << QStringList{kSample.keys[1]};
        QTest::newRow("value: a, not a second byte") << "eSearch2"
                                                     << "a" << QStringList{};
        QTest::newRow("value: backslash, not a second byte") << "eSearch2"
                                                             << "\\" << QStringList{};
        QTest::newRow("value: a character not across two")
            << "eSearch2" << kSample.across << QStringList{};
        QTest::newRow("value: a character with a backslash")
            << "eSearch2" << kSample.aWhole << QStringList{"sauce"};
    }

    void aTypedCharacterFindsOnlyWhereItStands() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        TStartedForm started;
        QVERIFY(started.Start());
        if (box == "eSearch2") {
            QTest::mouseClick(started.Control<TRadioGroup>("rgDBase")->Item(1), Qt::LeftButton);
            QCOMPARE(started.Keys(), (QStringList{"ice", "sauce", "table", "tea"}));
        }
        TypeText(started.Control<QLineEdit>(box.toLatin1().constData()), typed);
        QCOMPARE(started.Keys(), keys);
    }
};

QTEST_MAIN(TwoByteCodePageTest)
#include "TwoByteCodePageTest.moc"
