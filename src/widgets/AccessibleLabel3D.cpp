/*
 * Installs, on first use, an accessibility factory that describes a Label3D as childless static
 * text named by its accessible name or else its caption, and drops any description already cached
 * for the label so the next query goes through the factory.
 */
#include "widgets/AccessibleLabel3D.h"

#include "widgets/Label3D.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tf::widgets {

namespace {

class OneLabel : public QAccessibleWidget
{
public:
    explicit OneLabel(Label3D* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString given = widget()->accessibleName();
            // An accessible name set on the widget takes precedence; the caption is the fallback.
            return given.isEmpty() ? static_cast<const Label3D*>(widget())->caption() : given;
        }
        return QAccessibleWidget::text(t);
    }
    // Reporting no children keeps the caption copies out of the accessibility tree.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* describe(const QString& className, QObject* object)
{
    auto* label = qobject_cast<Label3D*>(object);
    // Only the object's own class name matches, so the factory answers once per object and
    // declines its base class names.
    if (!label || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new OneLabel(label);
}

} // namespace

void presentAsOneLabel(Label3D* label)
{
    // The static initialiser runs once, so every label shares one factory.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed);
    // With accessibility on, the widget's construction has announced it already, as a plain widget.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    // A OneLabel already cached is kept; any other description is deleted so the factory replaces
    // it.
    if (iface && !dynamic_cast<OneLabel*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void announceCaptionChange(Label3D* label)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace tf::widgets
