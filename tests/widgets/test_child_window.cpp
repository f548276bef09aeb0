#include "widgets/ChildWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using tf::widgets::ChildWindow;

namespace {

// A box that takes every key, Escape too, as a box with a key filter does.
class KeyEatingEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int eaten = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++eaten;
        event->accept();
    }
};

} // namespace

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

    // The disabled owner never keeps the keyboard while the child is open: activated, it hands
    // the activation on to the child. Enabled again, it keeps it.
    void activatedOwnerHandsTheKeyboardToTheChild()
    {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QPointer<ChildWindow> child = new ChildWindow(&owner);
        child->open();
        QVERIFY(QTest::qWaitForWindowExposed(child));
        owner.windowHandle()->requestActivate(); // as the window manager does
        QTRY_COMPARE(QApplication::activeWindow(), child.data());
        child->closeFromProgram();
        owner.windowHandle()->requestActivate(); // as the window manager does
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), &owner);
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

    // Escape does what the window says: click its cancel button, close it, or nothing; it
    // reaches the window also from a box that takes every key for itself.
    void escapeDoesWhatTheWindowSays_data()
    {
        QTest::addColumn<int>("escape"); // 0 nothing said, 1 cancel button, 2 close
        QTest::addColumn<bool>("closable");
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing said") << 0 << true << false;
        QTest::newRow("cancel button") << 1 << true << true;
        QTest::newRow("cancel button, not closable") << 1 << false << true;
        QTest::newRow("close") << 2 << true << true;
    }
    void escapeDoesWhatTheWindowSays()
    {
        QFETCH(int, escape);
        QFETCH(bool, closable);
        QFETCH(bool, closes);
        QWidget owner;
        owner.show();
        QPointer<ChildWindow> child = new ChildWindow(&owner);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), child);
        int cancelled = 0;
        QObject::connect(cancel, &QPushButton::clicked, child, [&cancelled, child] {
            ++cancelled;
            child->closeFromProgram();
        });
        auto* box = new KeyEatingEdit(child);
        child->setClosable(closable);
        if (escape == 1)
            child->setCancelButton(cancel);
        else if (escape == 2)
            child->closeOnEscape();
        child->open();
        child->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(child));
        box->setFocus();

        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->eaten, closes ? 0 : 1); // taken before the box, or left to it
        QCOMPARE(cancelled, escape == 1 ? 1 : 0);
        QCOMPARE(child.isNull() || !child->isVisible(), closes);
        QCOMPARE(owner.isEnabled(), closes);
        if (!closes)
            child->closeFromProgram();
    }
};

QTEST_MAIN(TestChildWindow)
#include "test_child_window.moc"
