/*
 * Checks the conversion between bytes and QString for UTF-8, Windows-1252 and the system's code
 * page. The main table runs each text both ways, Decode first and Encode back to the same bytes,
 * and a second one shows that Encode gives nothing when a character cannot be represented. The
 * locale test builds a locale with localedef, creates the codec while it is in force and checks
 * the codec after the old locale is back.
 */
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

#include <optional>
#include <string>

#include "TextCodec.h"

namespace {

// A name other than the first two gives the system's code page; the tables write it as system.
TTextCodec CodecNamed(const QString& name) {
    if (name == "UTF-8") return TTextCodec::Utf8();
    if (name == "Windows-1252") return TTextCodec::Windows1252();
    return TTextCodec::SystemCodePage();
}

// A row of a table whose first column is the codec.
QTestData& Row(const char* codec, const char* name) {
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(codec, QString::fromUtf8(name))))
           << QString(codec);
}

// Turns a missing result into a text that QCOMPARE can print, and keeps it distinct from an empty
// but valid encoding.
QByteArray Bytes(const std::optional<std::string>& bytes) {
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray("(none)");
}

}  // namespace

class TextCodecTest : public QObject {
    Q_OBJECT

  private slots:
    // The system's code page here is Windows-1252: on Linux, where the locale is UTF-8 or C, by
    // our own table; on Windows (and Wine) as the ANSI code page of a Western system.
    void bothWays_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        for (const char* codePage : {"Windows-1252", "system"}) {
            Row(codePage, "ASCII") << QByteArray("road") << "road";
            // The literal is split because a hex escape takes in as many hex digits as follow: in
            // one piece, \xDF and the e would be read as one number.
            Row(codePage, "letters of ISO 8859-1") << QByteArray(
                                                          "Stra\xDF"
                                                          "e caf\xE9 \xFF")
                                                   << "Straße café ÿ";
            Row(codePage, "letters of 80 to 9F") << QByteArray("\x80\x8A\x9F\x85") << "€ŠŸ…";
            // The five bytes map to the control of the same number, 0x81 to U+0081, so they
            // survive both ways.
            Row(codePage, "an unassigned byte is its C1 control")
                << QByteArray("\x81\x8D\x8F\x90\x9D") << "\u0081\u008D\u008F\u0090\u009D";
        }
        QTest::newRow("UTF-8: letters") << "UTF-8"
                                        << QByteArray(
                                               "Stra\xC3\x9F"
                                               "e \xE2\x82\xAC")
                                        << "Straße €";
        QTest::newRow("UTF-8: beyond 16 bits")
            << "UTF-8" << QByteArray("\xF0\x9F\x98\x80") << "\U0001F600";
    }

    void bothWays() {
        QFETCH(QString, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CodecNamed(codec).Decode(bytes.toStdString()), text);
        QCOMPARE(Bytes(CodecNamed(codec).Encode(text)), bytes);
    }

    // No look-alike: a character that the encoding lacks has no bytes at all.
    void aCharacterTheEncodingLacksHasNoBytes_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("text");
        for (const char* codePage : {"Windows-1252", "system"}) {
            Row(codePage, "ő") << "ő";
            Row(codePage, "я") << "я";
            // One missing character makes the whole text fail; the letters before it are not
            // returned.
            Row(codePage, "after letters it has") << "café ő";
            Row(codePage, "ſ") << "ſ";
            Row(codePage, "beyond 16 bits") << "\U0001F600";
            Row(codePage, "the replacement character") << "\uFFFD";
        }
        QTest::newRow("UTF-8: a lone surrogate") << "UTF-8" << QString(QChar(0xD800));
    }

    void aCharacterTheEncodingLacksHasNoBytes() {
        QFETCH(QString, codec);
        QFETCH(QString, text);
        QCOMPARE(Bytes(CodecNamed(codec).Encode(text)), QByteArray("(none)"));
    }

    // Where the locale's encoding is a single-byte one, that is the code page; a locale of ASCII
    // alone has none, and Windows-1252 stands in. Each locale is made for the test, where the
    // system has the tools and sources to make one.
    void theLocalesSingleByteEncoding_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("charmap");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lacking");
        QTest::newRow("KOI8-R") << "ru_RU"
                                << "KOI8-R" << QByteArray("\xF3\xCC\xCF\xD7\xCF\xD1:word")
                                << "Словоя:word"
                                << "é";
        // E9 and 80 lie outside ASCII, so é and € can come only from the Windows-1252 table.
        QTest::newRow("ASCII alone: Windows-1252")
            << "en_US"
            << "ANSI_X3.4-1968" << QByteArray("caf\xE9 \x80") << "café €"
            << "я";
    }

    void theLocalesSingleByteEncoding() {
        QFETCH(QString, source);
        QFETCH(QString, charmap);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, lacking);
        if (QString::fromLocal8Bit("\xC3\xA9") != "é")
            QSKIP("Qt's 8-bit encoding is the code page");
        const QString localedef = QStandardPaths::findExecutable("localedef");
        const QString name = source + "." + charmap;
        QTemporaryDir locales;
        if (localedef.isEmpty() || QProcess::execute(localedef, {"-i", source, "-f", charmap,
                                                                 locales.filePath(name)}) != 0)
            QSKIP("cannot make the locale here");
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        // Copied into a string, since the next setlocale may overwrite what the pointer refers to.
        const std::string before = std::setlocale(LC_CTYPE, nullptr);
        const bool set = std::setlocale(LC_CTYPE, name.toLatin1().constData()) != nullptr;
        // Must be created while the locale is set. The checks come after it is restored, so the
        // codec has to keep the encoding it found.
        const TTextCodec codec = TTextCodec::SystemCodePage();
        std::setlocale(LC_CTYPE, before.c_str());
        qunsetenv("LOCPATH");
        // Checked only after the restore: a failing QVERIFY returns at once and would leave the
        // test locale in place for later tests.
        QVERIFY(set);
        QCOMPARE(codec.Decode(bytes.toStdString()), text);
        QCOMPARE(Bytes(codec.Encode(text)), bytes);
        QCOMPARE(Bytes(codec.Encode(lacking)), QByteArray("(none)"));
    }

    void aUtf8TextShowsNoByteOrderMark() {
        QCOMPARE(TTextCodec::Utf8().Decode("\xEF\xBB\xBF"
                                           "apple"),
                 "apple");
        // The same three bytes are ordinary letters in Windows-1252 and must stay.
        QCOMPARE(TTextCodec::Windows1252().Decode("\xEF\xBB\xBF"
                                                  "apple"),
                 "ï»¿apple");
    }
};

QTEST_GUILESS_MAIN(TextCodecTest)
#include "TextCodecTest.moc"
