#include "widgets/AccessiblePictureButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tf::widgets {

namespace {

QHash<const QObject*, std::function<void()>>& presses()
{
    static QHash<const QObject*, std::function<void()>> table;
    return table;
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
        return s;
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
            const auto found = presses().constFind(picture.data());
            if (found != presses().cend())
                found.value()();
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* describe(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || !presses().contains(object))
        return nullptr;
    return new PictureButton(static_cast<QWidget*>(object));
}

} // namespace

void presentAsPushButton(QWidget* picture, std::function<void()> press)
{
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed);

    presses().insert(picture, std::move(press));
    QObject::connect(picture, &QObject::destroyed, [picture] { presses().remove(picture); });

    // Replace a description taken while the widget was being built (with accessibility on,
    // its construction already announces it).
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
    if (iface && !dynamic_cast<PictureButton*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace tf::widgets
