#include "widgets/AccessiblePictureButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace tf::widgets {

namespace {

struct PresentedButton
{
    std::function<void()> press;
    QList<QPointer<QWidget>> otherLooks;
};

QHash<const QObject*, PresentedButton>& buttons()
{
    static QHash<const QObject*, PresentedButton> table;
    return table;
}

// The looks that another picture stands for.
QSet<const QObject*>& leftOut()
{
    static QSet<const QObject*> looks;
    return looks;
}

bool windowEnabled(const QWidget* w)
{
    return w->window()->isEnabled();
}

class PictureButton : public QAccessibleWidget
{
public:
    explicit PictureButton(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A picture is disabled while its look is hidden; the button is not.
        s.disabled = !windowEnabled(widget());
        s.invisible = !anyLookShown();
        s.offscreen = s.invisible;
        return s;
    }

    // Where the button is: the look that shows.
    QRect rect() const override
    {
        if (!widget()->isVisible()) {
            if (const QWidget* look = shownOtherLook())
                return QRect(look->mapToGlobal(QPoint(0, 0)), look->size());
        }
        return QAccessibleWidget::rect();
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !windowEnabled(widget()))
            return;
        QPointer<QWidget> picture(widget());
        QTimer::singleShot(0, picture, [picture] {
            if (!picture || !windowEnabled(picture))
                return;
            const auto found = buttons().constFind(picture.data());
            if (found != buttons().cend())
                found.value().press();
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const QWidget* shownOtherLook() const
    {
        const auto found = buttons().constFind(widget());
        if (found == buttons().cend())
            return nullptr;
        for (const QPointer<QWidget>& look : found.value().otherLooks)
            if (look && look->isVisible())
                return look;
        return nullptr;
    }
    bool anyLookShown() const { return widget()->isVisible() || shownOtherLook(); }
};

// The children assistive technology sees of a widget, as Qt lists them, less the looks that
// another picture stands for.
QList<QWidget*> presentedChildren(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !qobject_cast<QFocusFrame*>(w) && !qobject_cast<QMenu*>(w) &&
            !leftOut().contains(w))
            out.append(w);
    }
    return out;
}

// A plain widget that holds pictures of several looks: each button once among its children.
class PicturesParent : public QAccessibleWidget
{
public:
    explicit PicturesParent(QWidget* w)
        : QAccessibleWidget(w, w->isWindow() ? QAccessible::Window : QAccessible::Client)
    {
    }

    int childCount() const override { return int(presentedChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = presentedChildren(widget());
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(presentedChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
    }
};

bool holdsLeftOutLooks(const QObject* parent)
{
    for (const QObject* child : parent->children())
        if (leftOut().contains(child))
            return true;
    return false;
}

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
    if (!object || !object->isWidgetType())
        return nullptr;
    if (buttons().contains(object))
        return new PictureButton(static_cast<QWidget*>(object));
    // Asked once per class of the chain, most derived first: answer at the first.
    if (className == QLatin1String(object->metaObject()->className()) &&
        qstrcmp(qtBaseClass(object->metaObject()), "QWidget") == 0 && holdsLeftOutLooks(object))
        return new PicturesParent(static_cast<QWidget*>(object));
    return nullptr;
}

// Drops a description assistive technology took already (with accessibility on, a widget's
// construction announces it), unless it is of the kind wanted.
template <class Wanted> void replaceDescription(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && !dynamic_cast<Wanted*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void presentAsPushButton(QWidget* picture, std::function<void()> press, const QList<QWidget*>& otherLooks)
{
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed);

    PresentedButton button{std::move(press), {}};
    for (QWidget* look : otherLooks) {
        button.otherLooks.append(look);
        leftOut().insert(look);
        QObject::connect(look, &QObject::destroyed, [look] { leftOut().remove(look); });
    }
    buttons().insert(picture, std::move(button));
    QObject::connect(picture, &QObject::destroyed, [picture] { buttons().remove(picture); });

    replaceDescription<PictureButton>(picture);
    if (!otherLooks.isEmpty() && picture->parentWidget())
        replaceDescription<PicturesParent>(picture->parentWidget());
}

} // namespace tf::widgets
