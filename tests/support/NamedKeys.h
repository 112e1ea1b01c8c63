// Keys by name, for the steps of the tests' tables: "Down", "Ctrl+Space", "SelectAll"...
#ifndef LUMARO_TESTS_SUPPORT_NAMEDKEYS_H
#define LUMARO_TESTS_SUPPORT_NAMEDKEYS_H

#include <QKeySequence>
#include <QString>
#include <QTest>
#include <QWidget>

// Presses, in `widget`, the key or the platform's standard key sequence called `name`. Returns
// false, pressing nothing, for a name it does not know, so that a misspelt step fails its test.
inline bool PressNamedKey(QWidget* widget, const QString& name) {
    struct TNamedKey {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static constexpr TNamedKey kKeys[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Down", Qt::Key_Down, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},
        {"End", Qt::Key_End, Qt::NoModifier},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier},
    };
    struct TNamedSequence {
        const char* name;
        QKeySequence::StandardKey sequence;
    };
    static constexpr TNamedSequence kSequences[] = {
        {"SelectAll", QKeySequence::SelectAll}, {"Cut", QKeySequence::Cut},
        {"Copy", QKeySequence::Copy},           {"Paste", QKeySequence::Paste},
        {"Undo", QKeySequence::Undo},           {"Redo", QKeySequence::Redo},
    };
    for (const TNamedKey& key : kKeys) {
        if (name != QLatin1String(key.name)) continue;
        QTest::keyClick(widget, key.key, key.modifiers);
        return true;
    }
    for (const TNamedSequence& sequence : kSequences) {
        if (name != QLatin1String(sequence.name)) continue;
        QTest::keySequence(widget, sequence.sequence);
        return true;
    }
    return false;
}

#endif
