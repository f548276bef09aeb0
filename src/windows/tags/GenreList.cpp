/*
 * Gives GenreList its own accessibility description. A factory installed once per process returns
 * AccessibleGenreList for a GenreList and nullptr for any other object, leaving those to Qt's
 * other factories. The description reports the combo-box role, the shown genre as its value, an
 * expanded state that follows the popup view, that view as its only child, and opens the popup for
 * the press and show-menu actions. The constructor drops an interface cached earlier so the next
 * query goes through the factory.
 */
#include "windows/tags/GenreList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace tf::windows {

namespace {

class AccessibleGenreList : public QAccessibleWidget
{
public:
    explicit AccessibleGenreList(GenreList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t); // the name: the accessible name, or the label's text
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded is true exactly while the popup view is visible.
        s.expanded = list()->view()->isVisible();
        return s;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The popup view is child 0; any other interface, or null, is not a child.
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            list()->showPopup();
    }
    // No key bindings are reported for any action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* describe(const QString&, QObject* object)
{
    auto* list = qobject_cast<GenreList*>(object);
    return list ? new AccessibleGenreList(list) : nullptr;
}

} // namespace

GenreList::GenreList(QWidget* parent) : QComboBox(parent)
{
    // A function-local static initialised by a lambda installs the factory once, on the first
    // GenreList constructed.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed);
    setEditable(false);
    // Replace a description taken while the list was being built as a plain combo box.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
    // An interface already of this type is kept; deleting any other makes the next
    // queryAccessibleInterface call build one through describe.
    if (iface && !dynamic_cast<AccessibleGenreList*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace tf::windows
