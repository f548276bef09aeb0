#include "widgets/AccessiblePictureButton.h"

#include <QAccessible>
#include <QLabel>
#include <QPixmap>
#include <QTest>

using tf::widgets::presentAsPushButton;

namespace {

QAccessibleActionInterface* actions(QObject* o)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->actionInterface() : nullptr;
}

} // namespace

class TestAccessiblePictureButton : public QObject
{
    Q_OBJECT
private slots:
    void pictureIsAPushButtonWhosePressRunsLater()
    {
        QWidget window;
        auto* picture = new QLabel(&window);
        picture->setPixmap(QPixmap(24, 24));
        picture->setAccessibleName("Open project");
        // Described before it is presented, as happens while a window is being built.
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->role(), QAccessible::Graphic);
        int presses = 0;
        presentAsPushButton(picture, [&presses] { ++presses; });
        window.show();

        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(picture);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString("Open project"));
        QCOMPARE(button->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        QCOMPARE(QAccessibleActionInterface::pressAction(), QString("Press"));
        QVERIFY(!button->state().focusable);
        QCOMPARE(picture->focusPolicy(), Qt::NoFocus);

        button->actionInterface()->doAction("Press");
        QCOMPARE(presses, 0); // not inside the request: a command's dialog would hold it
        QTRY_COMPARE(presses, 1);

        // A hidden look of the button is invisible, not disabled, and still acts.
        picture->setVisible(false);
        picture->setEnabled(false);
        QVERIFY(button->state().invisible);
        QVERIFY(!button->state().disabled);
        button->actionInterface()->doAction("Press");
        QTRY_COMPARE(presses, 2);
        button->actionInterface()->doAction("Show menu"); // no such action
        QTest::qWait(20);
        QCOMPARE(presses, 2);
    }

    void disabledWindowPressesNothing()
    {
        QWidget window;
        auto* picture = new QLabel(&window);
        int presses = 0;
        presentAsPushButton(picture, [&presses] { ++presses; });
        window.show();

        window.setEnabled(false); // a child window is open
        QVERIFY(QAccessible::queryAccessibleInterface(picture)->state().disabled);
        actions(picture)->doAction("Press");
        QTest::qWait(20);
        QCOMPARE(presses, 0);

        // Asked while enabled, but a child window opened before the press ran.
        window.setEnabled(true);
        actions(picture)->doAction("Press");
        window.setEnabled(false);
        QTest::qWait(20);
        QCOMPARE(presses, 0);

        // Asked, then the picture is gone.
        window.setEnabled(true);
        actions(picture)->doAction("Press");
        delete picture;
        QTest::qWait(20);
        QCOMPARE(presses, 0);
    }
};

QTEST_MAIN(TestAccessiblePictureButton)
#include "test_accessible_picture_button.moc"
