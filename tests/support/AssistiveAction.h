// Using a control as an assistive technology (a screen reader, voice control) does, through the
// interface Qt gives it; for the tests of the toolkit and the window.
#ifndef LUMARO_TESTS_SUPPORT_ASSISTIVEACTION_H
#define LUMARO_TESTS_SUPPORT_ASSISTIVEACTION_H

#include <QAccessible>
#include <QAccessibleActionInterface>

// Does `action` (such as QAccessibleActionInterface::toggleAction()) on `control`, or on cell
// `row` of a list or table; false if there is no such cell or the action is not offered.
inline bool DoAssistiveAction(QObject* control, const QString& action, int row = -1) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (accessible && row >= 0)
        accessible =
            accessible->tableInterface() ? accessible->tableInterface()->cellAt(row, 0) : nullptr;
    if (!accessible || !accessible->actionInterface() ||
        !accessible->actionInterface()->actionNames().contains(action))
        return false;
    accessible->actionInterface()->doAction(action);
    return true;
}

#endif
