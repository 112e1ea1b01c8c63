// What the probes of the installed program and of the Windows package share. Loaded into the
// started program, a probe polls its windows: each box that pops up before the main window (a
// dictionary that cannot be opened) is reported and closed, so the start-up carries on as it
// would for a user; once the main window is shown, it is inspected and the program quits.
#ifndef LUMARO_TESTS_PACKAGING_PROBE_H
#define LUMARO_TESTS_PACKAGING_PROBE_H

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

// Where a probe writes a fact, one a line, and what it reports of the main window.
using TProbeReport = void (*)(const QString& line);
using TProbeInspect = void (*)(QWidget* window);

// A box's texts as the user reads them: without the invisible break opportunities (U+200B) that
// let a long path wrap.
inline QString ShownText(const QWidget* box) {
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << QString(label->text()).remove(QChar(0x200B));
    return texts.join(' ');
}

// Polls every 20 ms until the main window is shown. The timer is `parent`'s, or the caller's
// to own when it is null.
inline QTimer* StartProbe(QObject* parent, TProbeReport report, TProbeInspect inspect) {
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, report, inspect] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) {
                report("box " + ShownText(box));
                report("box-title=" + box->windowTitle());
                box->reject();
                return;
            }
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "Form1" && widget->isVisible()) {
                timer->stop();
                inspect(widget);
                QCoreApplication::quit();
                return;
            }
        }
    });
    timer->start(20);
    return timer;
}

// The selector starts on the first dictionary; choosing its other item shows the second.
// False when the window has no such selector.
inline bool ShowSecondDictionary(QWidget* window) {
    QRadioButton* other = nullptr;
    if (const auto* selector = window->findChild<QWidget*>("rgDBase"))
        for (QRadioButton* item : selector->findChildren<QRadioButton*>())
            if (!item->isChecked()) other = item;
    if (!other) return false;
    other->click();
    QCoreApplication::processEvents();
    return true;
}

#endif
