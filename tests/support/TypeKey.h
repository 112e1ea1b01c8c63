// Typing into a widget as the system would, for the tests of the toolkit and the window.
#ifndef LUMARO_TESTS_SUPPORT_TYPEKEY_H
#define LUMARO_TESTS_SUPPORT_TYPEKEY_H

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Sends one typed key (text "\b" for Backspace) stamped with `timestamp` milliseconds, as the
// system would; unlike QTest::keyClick it takes any character.
inline void TypeKey(QWidget* widget, const QString& key, quint64 timestamp = 0) {
    const bool backspace = key == "\b";
    const auto code = backspace ? Qt::Key_Backspace : Qt::Key_unknown;
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, Qt::NoModifier, key);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(widget, &event);
    }
}

// Gives `widget` the focus and types `text` into it, one key a character.
inline void TypeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (const QChar character : text) TypeKey(widget, character);
}

#endif
