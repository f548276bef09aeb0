/*
 * Checks how top-level windows and menus are reported to assistive tools once the program's
 * accessible-window handling is installed. A child window opened over its owner must read as a
 * Dialog. A frameless splash screen and a main window must read as Windows, each named by its
 * caption or accessible name. Each must appear among the application's accessible children. A
 * popup menu of its own must be listed there too, while a menu bar's menu is reached only through
 * its bar. The handling is installed once, in initTestCase, before any window is built.
 */
#include "widgets/AccessibleWindows.h"
#include "widgets/ChildWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using tf::widgets::ChildWindow;

namespace {

// Returns the objects behind the application's accessible children in order, skipping null
// children. A child whose indexOfChild disagrees with the position it was fetched from is followed
// by a nullptr, so a caller finds a wrong index by looking for nullptr in the list.
QList<QObject*> applicationChildren()
{
    QList<QObject*> out;
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < app->childCount(); ++i) {
        QAccessibleInterface* c = app->child(i);
        if (c) {
            out.append(c->object());
            if (app->indexOfChild(c) != i)
                out.append(nullptr); // a child that does not know its own place
        }
    }
    return out;
}

} // namespace

class TestAccessibleWindows : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test function, so each interface queried below comes from the
    // installed handling.
    void initTestCase() { tf::widgets::installAccessibleWindows(); }

    void topLevelWindowsAreDialogsOrFramesNamedByTheirCaption()
    {
        QMainWindow owner;
        owner.setWindowTitle("Kaltun Tunefold 1.6");
        owner.show();
        auto* child = new ChildWindow(&owner);
        child->setWindowTitle("Encoding settings");
        child->open();
        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
        splash.setAccessibleName("Kaltun Tunefold");
        splash.show();

        // Expected role and name per window: only the ChildWindow is a Dialog, and the splash
        // screen, which has no caption, is named by its accessible name.
        const struct
        {
            QWidget* window;
            QAccessible::Role role;
            QString name;
        } cases[] = {{child, QAccessible::Dialog, "Encoding settings"},
                     {&splash, QAccessible::Window, "Kaltun Tunefold"},
                     {&owner, QAccessible::Window, "Kaltun Tunefold 1.6"}};
        for (const auto& c : cases) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.window);
            QVERIFY(iface);
            QCOMPARE(iface->role(), c.role);
            QCOMPARE(iface->text(QAccessible::Name), c.name);
            QVERIFY(applicationChildren().contains(c.window));
        }
        // Closed through the program's own path so the owner is enabled again before the window
        // goes out of scope.
        child->closeFromProgram();
    }

    void menuOfItsOwnIsAChildOfTheApplication()
    {
        QMainWindow window;
        QMenu* barMenu = window.menuBar()->addMenu("&File");
        window.show();
        QMenu trayMenu;
        trayMenu.addAction("Back to the Tavrel");
        trayMenu.popup(QPoint(10, 10));
        // Waits until the popup is on screen, so it is a shown top-level window when the
        // application's children are collected.
        QVERIFY(QTest::qWaitForWindowExposed(&trayMenu));

        const QList<QObject*> children = applicationChildren();
        // No listed child may report an index other than the one it was fetched at.
        QVERIFY(!children.contains(nullptr));
        QVERIFY(children.contains(&trayMenu));
        QVERIFY(!children.contains(barMenu)); // reached through its menu bar
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&trayMenu);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->child(0)->text(QAccessible::Name), QString("Back to the Tavrel"));
        trayMenu.close();
    }
};

QTEST_MAIN(TestAccessibleWindows)
#include "test_accessible_windows.moc"
