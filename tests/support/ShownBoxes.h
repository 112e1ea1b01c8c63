// Watching for the error boxes an action shows, for tests.
#ifndef LUMARO_TESTS_SUPPORT_SHOWNBOXES_H
#define LUMARO_TESTS_SUPPORT_SHOWNBOXES_H

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ErrorBox.h"

// What the message boxes shown while an action ran said: the count, every text in the order
// shown (as the user reads it, without the box's invisible break opportunities), and the last
// one's look.
struct TShownBoxes {
    int count = 0;
    QStringList texts;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Runs `action`; each message box it shows is read, given to `inspect` while it is shown, and
// closed with its OK button.
template <typename Action, typename Inspect = void (*)(QMessageBox*)>
TShownBoxes WatchBoxes(
    Action action, Inspect inspect = [](QMessageBox*) {}) {
    TShownBoxes shown;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&shown, &inspect] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) continue;
            inspect(box);
            ++shown.count;
            shown.title = box->windowTitle();
            shown.text = box->text().remove(kLineBreakOpportunity);
            shown.texts << shown.text;
            shown.icon = box->icon();
            shown.buttons = box->standardButtons();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->reject();
        }
    });
    watch.start();
    action();
    return shown;
}

#endif
