/*
 * Answers accessibility queries for forms and containers through a factory that picks an interface
 * by class name. A container's interface keeps no list of its own: the count, the lookup by index
 * and the reverse lookup each filter the widget's current children, so they agree as controls are
 * shown or hidden.
 */
#include "Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A container's shown controls, in creation order.
class TAccessibleContainer : public QAccessibleWidget {
  public:
    explicit TAccessibleContainer(QWidget* container)
        : QAccessibleWidget(container, QAccessible::Pane) {}

    int childCount() const override { return static_cast<int>(Shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = Shown();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // An object that is no widget casts to null, which the list never holds, so the result is
        // -1.
        return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> Shown() const {
        QList<QWidget*> shown;
        for (QObject* child : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control && !control->isWindow() && !control->isHidden()) shown.append(control);
        }
        return shown;
    }
};

// Qt asks again with each superclass name after a null result, so derived classes still match
// here.
QAccessibleInterface* ToolkitInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("TContainer")) return new TAccessibleContainer(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(ToolkitInterface); }
