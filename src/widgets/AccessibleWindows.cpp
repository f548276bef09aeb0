#include "widgets/AccessibleWindows.h"

#include "widgets/ChildWindow.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace tf::widgets {

namespace {

// Popup menus of their own: top-level menus that no menu bar or menu leads to.
QList<QMenu*> standaloneMenus()
{
    QList<QMenu*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            continue;
        bool reached = false;
        for (QObject* o : menu->menuAction()->associatedObjects())
            reached = reached || qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o);
        if (!reached)
            out.append(menu);
    }
    return out;
}

// The application: Qt's children (the top-level windows) followed by the standalone menus.
class Application : public QAccessibleApplication
{
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(standaloneMenus().size());
    }
    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = standaloneMenus();
        index -= windows;
        return index < menus.size() ? QAccessible::queryAccessibleInterface(menus[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int i = QAccessibleApplication::indexOfChild(child);
        if (i >= 0 || !child)
            return i;
        const int m = int(standaloneMenus().indexOf(qobject_cast<QMenu*>(child->object())));
        return m < 0 ? -1 : QAccessibleApplication::childCount() + m;
    }
};

// The nearest class of Qt's own in the object's class chain (the program's classes live in the
// tf namespace).
const char* qtBaseClass(const QMetaObject* mo)
{
    while (mo && qstrncmp(mo->className(), "tf::", 4) == 0)
        mo = mo->superClass();
    return mo ? mo->className() : "";
}

QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (object == qApp && className == QLatin1String("QApplication"))
        return new Application;
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class of the chain, most derived first: answer at the first.
    if (!widget || !widget->isWindow() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (qstrcmp(qtBaseClass(object->metaObject()), "QWidget") != 0)
        return nullptr;
    const QAccessible::Role role =
        qobject_cast<ChildWindow*>(widget) ? QAccessible::Dialog : QAccessible::Window;
    return new QAccessibleWidget(widget, role);
}

} // namespace

void installAccessibleWindows()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(describe);
}

} // namespace tf::widgets
