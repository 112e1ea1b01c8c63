/*
 * Checks the error box and the ways an error reaches it. The text and title rules are tested as
 * plain functions on tables; the box itself is opened inside WatchBoxes, which runs an action and
 * reports how many boxes came up and what they showed. Errors then arrive from a guarded action,
 * an event handler and a guarded connection, and the code around them must go on. The program has
 * its own main, since sendEvent and postEvent deliver through the application object, here a
 * TApplication.
 */
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <stdexcept>

#include "Application.h"
#include "ErrorBox.h"
#include "ScreenText.h"
#include "ShownBoxes.h"

namespace {

// Throws what it is given from its event handler.
class TThrowingObject : public QObject {
  public:
    // Is emptied as it is thrown, so one setting makes one event fail and the next events pass.
    std::exception_ptr toThrow;
    // Counts the failing events too, as it goes up before the throw.
    int events = 0;
    bool event(QEvent*) override {
        ++events;
        if (toThrow) std::rethrow_exception(std::exchange(toThrow, nullptr));
        return true;
    }
};

// A handler that fails.
class TFailingHandler : public QObject {
  public:
    int calls = 0;
    void Handle() {
        ++calls;
        throw std::runtime_error("Handler failed");
    }
};

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // The rule behind the rows: a full stop is added when the last character's code is above that
    // of '.', 0x2E. So '/' (0x2F) and '5' (0x35) get one, while '-' (0x2D), '!' (0x21), a blank
    // (0x20) and '.' itself do not.
    void text_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a missing file") << "Cannot open file /opt/q/LUMARO1.TXT"
                                        << "Cannot open file /opt/q/LUMARO1.TXT.";
        QTest::newRow("a letter") << "Text exceeds memo capacity"
                                  << "Text exceeds memo capacity.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a full stop") << "Done."
                                     << "Done.";
        QTest::newRow("'-' is below '.'") << "Failed -"
                                          << "Failed -";
        QTest::newRow("'!' is below '.'") << "Failed!"
                                          << "Failed!";
        QTest::newRow("a blank is below '.'") << "Failed "
                                              << "Failed ";
        QTest::newRow("'/' is above '.'") << "/opt/q/"
                                          << "/opt/q/.";
        QTest::newRow("a digit is above '.'") << "Error 5"
                                              << "Error 5.";
        QTest::newRow("a letter above ASCII") << "Erreur à l'entrée"
                                              << "Erreur à l'entrée.";
    }

    void text() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    // The title is the part after the last slash, cut at its first full stop, with the characters
    // after the first in lower case. LUMARO.EXE is cut to LUMARO and becomes Lumaro; lUMARO keeps
    // its small first letter and becomes lumaro.
    void title_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("a plain name") << "/usr/bin/Lumaro"
                                      << "Lumaro";
        QTest::newRow("upper case with an extension") << "/opt/q/LUMARO.EXE"
                                                      << "Lumaro";
        QTest::newRow("the first character keeps its case") << "/opt/q/lUMARO"
                                                            << "lumaro";
        QTest::newRow("cut at the first full stop") << "/opt/q/my.tool.exe"
                                                    << "my";
        QTest::newRow("a full stop in the directory") << "/opt/q.d/VIEWER"
                                                      << "Viewer";
        // The cut comes before the first character, so nothing is left.
        QTest::newRow("a name that starts with a full stop") << "/opt/q/.hidden"
                                                             << "";
        QTest::newRow("letters above ASCII") << "/opt/q/ÉCOLE.BIN"
                                             << "École";
    }

    void title() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    void theBoxHasAStopIconOneOkButtonAndTheApplicationTitle() {
        const TShownBoxes shown =
            WatchBoxes([] { ShowErrorBox("Cannot open file /opt/q/LUMARO2.TXT"); });
        QCOMPARE(shown.count, 1);
        // The title rule applied to the test program's own file name, so building it under another
        // name breaks this line.
        QCOMPARE(shown.title, "Errorboxtest");
        QCOMPARE(shown.text, "Cannot open file /opt/q/LUMARO2.TXT.");
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QMessageBox::Ok);
    }

    void aLongPathIsShownWholeWrappedAfterItsBackslashes() {
        // 15 characters, and each round of the loop adds 19, so it stops after 15 rounds at
        // exactly 300.
        QString path = "C:\\Users\\Public";
        while (path.size() < 300) path += "\\Wörterbuch\\Словарь";
        const QString message = "Cannot open file " + path + "\\LUMARO1.TXT";
        // Both start at the value that fails the test. QVERIFY inside the callback leaves only the
        // callback, so a label not found, or a callback never run, is still caught below.
        bool fitsWrapped = false, fitsUnwrapped = true;
        const TShownBoxes shown = WatchBoxes(
            [&] { ShowErrorBox(message); },
            [&](QMessageBox* box) {
                const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
                QVERIFY(label);
                const QRect room = label->contentsRect();
                // boundingRect wraps at word boundaries within the room and returns a larger
                // rectangle when the text does not fit, which is what contains detects.
                const auto needed = [&](const QString& text) {
                    return label->fontMetrics().boundingRect(room, Qt::TextWordWrap, text);
                };
                fitsWrapped =
                    room.contains(needed(label->text())) && box->rect().contains(label->geometry());
                fitsUnwrapped = room.contains(needed(ErrorBoxText(message)));
            });
        QCOMPARE(shown.text, ErrorBoxText(message));
        QVERIFY(fitsWrapped);
        QVERIFY(!fitsUnwrapped);  // the box as Qt lays it out cuts the bare path off
    }

    void copyingTheBoxCopiesThePathWithoutItsBreaks() {
#ifndef Q_OS_WIN
        QSKIP("Qt's box copies its text on Windows only");
#endif
        // Text left from before could otherwise pass for a copy.
        QGuiApplication::clipboard()->clear();
        WatchBoxes([] { ShowErrorBox("Cannot open file C:\\dir\\LUMARO1.TXT"); },
                   [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); });
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains("\nCannot open file C:\\dir\\LUMARO1.TXT.\n"), qPrintable(copied));
    }

    void aGuardedActionEndsAtItsErrorAndTheErrorIsShown_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a runtime error")
            << std::make_exception_ptr(std::runtime_error("Text exceeds memo capacity"))
            << "Text exceeds memo capacity.";
        // The expected text goes through ScreenText as well, so the row does not depend on how the
        // system reads the two bytes above ASCII.
        QTest::newRow("bytes of the system's encoding")
            << std::make_exception_ptr(std::runtime_error("Cannot open file /opt/caf\xc3\xa9"))
            << ScreenText("Cannot open file /opt/caf\xc3\xa9.");
        // An int has no what(), so a fixed text takes its place.
        QTest::newRow("not a std::exception") << std::make_exception_ptr(42) << "Unknown error.";
    }

    void aGuardedActionEndsAtItsErrorAndTheErrorIsShown() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, shown);
        int steps = 0;
        const TShownBoxes boxes = WatchBoxes([&] {
            RunGuarded([&] {
                ++steps;
                std::rethrow_exception(error);
                // Is not reached: the count of 1 below shows that the action ended at the throw.
                ++steps;
            });
        });
        QCOMPARE(steps, 1);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, shown);
    }

    void anErrorInAnEventHandlerIsShownAndTheLoopGoesOn() {
        TThrowingObject object;
        object.toThrow = std::make_exception_ptr(std::runtime_error("Cannot open file /x"));
        QEvent sent(QEvent::User);
        // Starts as true so that the false checked below must come from sendEvent.
        bool handled = true;
        const TShownBoxes boxes =
            WatchBoxes([&] { handled = QCoreApplication::sendEvent(&object, &sent); });
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Cannot open file /x.");
        QVERIFY(!handled);

        // events stands at 1 from the event sent above, so the two posted ones bring it to 3. The
        // first throws and the second finds nothing to throw, which gives one box and shows that
        // the loop went on to the second event.
        object.toThrow = std::make_exception_ptr(std::runtime_error("posted"));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        const TShownBoxes posted = WatchBoxes([&] { QTRY_COMPARE(object.events, 3); });
        QCOMPARE(posted.count, 1);
        QCOMPARE(posted.text, "posted.");
    }

    void anErrorInAGuardedConnectionIsShownAndGoesNoFurther() {
        QObject sender;
        TFailingHandler handler;
        ConnectGuarded(&sender, &QObject::objectNameChanged, &handler, &TFailingHandler::Handle);
        // Emits objectNameChanged and runs the handler before it returns, so an error that got
        // through would come out of this call.
        const TShownBoxes boxes = WatchBoxes([&] { sender.setObjectName("emits"); });
        QCOMPARE(handler.calls, 1);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Handler failed.");
        QCOMPARE(sender.objectName(), "emits");
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorBoxTest.moc"
