#include "widgets/ChildWindow.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

using tf::widgets::ChildWindow;

class TestChildWindow : public QObject
{
    Q_OBJECT
private slots:
    void ownerDisabledWhileOpenAndEnabledOnEveryClose_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("close()") << 0;
        QTest::newRow("closeFromProgram()") << 1;
        QTest::newRow("deleted") << 2;
    }
    void ownerDisabledWhileOpenAndEnabledOnEveryClose()
    {
        QFETCH(int, how);
        QWidget owner;
        owner.show();
        QPointer<ChildWindow> child = new ChildWindow(&owner);
        child->open();
        QVERIFY(child->isVisible());
        QVERIFY(!owner.isEnabled());
        QVERIFY(child->isEnabled()); // the child is not disabled with its owner
        QVERIFY(child->windowFlags() & Qt::WindowStaysOnTopHint);
        if (how == 0)
            child->close();
        else if (how == 1)
            child->closeFromProgram();
        else
            delete child.data();
        QVERIFY(owner.isEnabled());
        QTRY_VERIFY(child.isNull()); // deletes itself on close
    }

    // The window manager keeps the child with the main window; a child minimised all the same
    // comes back when the main window is activated, so the disabled main window is never alone.
    void belongsToTheOwnerAndComesBackWhenTheOwnerIsActivated()
    {
        QWidget owner;
        owner.show();
        QPointer<ChildWindow> child = new ChildWindow(&owner);
        child->open();
        QVERIFY(child->parent() == nullptr);
        QVERIFY(child->windowHandle());
        QCOMPARE(child->windowHandle()->transientParent(), owner.windowHandle());

        child->setTopmost(); // a new native window: the owner is set again
        QCOMPARE(child->windowHandle()->transientParent(), owner.windowHandle());

        child->setWindowState(Qt::WindowMinimized);
        QVERIFY(child->isMinimized());
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&owner, &activate);
        QVERIFY(!child->isMinimized());
        QVERIFY(child->isVisible());
        QVERIFY(!owner.isEnabled());
        child->closeFromProgram();
    }

    void notClosableRefusesOutsideCloseRequests()
    {
        QWidget owner;
        QPointer<ChildWindow> child = new ChildWindow(&owner);
        child->setClosable(false);
        child->open();
        QVERIFY(!(child->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!child->close()); // what the window manager's close or Alt+F4 asks for
        QVERIFY(child->isVisible());
        QVERIFY(!owner.isEnabled());
        child->closeFromProgram();
        QVERIFY(owner.isEnabled());
    }
};

QTEST_MAIN(TestChildWindow)
#include "test_childwindow.moc"
