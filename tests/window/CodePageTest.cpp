// On Windows a dictionary that is not UTF-8 is text in the ANSI code page: with Windows-1252, the
// code page of Western European systems, its letters above ASCII are shown as they are meant,
// and typed letters find them.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <windows.h>

#include "FormFixture.h"

class CodePageTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (GetACP() != 1252) QSKIP("the ANSI code page is not Windows-1252");
    }

    void lettersAboveAsciiAreShownAndFound() {
        PutDictionary("LUMARO1.TXT",
                      "Stra\xdf"
                      "e:caf\xe9 au lait\r\n\xc9t\xe9:summer \x80 5\r\nalvar:tree\r\n");
        PutDictionary("LUMARO2.TXT", "tree:alvar\r\n");
        TStartedForm started;
        QVERIFY(started.Start());
        QCOMPARE(started.boxes.count, 0);
        QCOMPARE(started.Keys(), (QStringList{"Straße", "Été", "alvar"}));
        auto* value = started.Control<QPlainTextEdit>("mResultValue");
        QCOMPARE(value->toPlainText(), "café au lait");

        TypeText(started.Control<QLineEdit>("eSearch1"), "é");
        QCOMPARE(started.Keys(), (QStringList{"Été"}));
        QCOMPARE(value->toPlainText(), "summer € 5");
        TypeText(started.Control<QLineEdit>("eSearch2"), "é");
        QCOMPARE(started.Keys(), (QStringList{"Straße"}));
    }
};

QTEST_MAIN(CodePageTest)
#include "CodePageTest.moc"
