#include "windows/main/TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using tf::windows::TrayIcon;

namespace {

// Runs once the tray menu is up: records its captions, feeds a notification while it is open,
// then picks the item with the given caption (or closes the menu when the caption is empty).
void answerMenu(TrayIcon& tray, QStringList& captions, const QString& pick)
{
    QTimer::singleShot(0, [&tray, &captions, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* a : menu->actions())
            captions.append(a->isSeparator() ? QString("-") : a->text());
        tray.notify(TrayIcon::kLeftDoubleClick); // ignored: a notification is being handled
        for (QAction* a : menu->actions()) {
            if (!pick.isEmpty() && a->text() == pick) {
                a->trigger();
                break;
            }
        }
        menu->close();
    });
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void minimiseHidesBehindTheIcon()
    {
        QWidget window;
        window.show();
        TrayIcon tray(&window, {}, TrayIcon::Availability::Available);
        QCOMPARE(tray.systemTrayIcon()->toolTip(), QString("Kaltun Tunefold 1.6"));
        QVERIFY(!tray.mainWindowStateChanged()); // not minimised: nothing
        QVERIFY(window.isVisible());

        for (int round = 0; round < 2; ++round) {
            window.setWindowState(Qt::WindowMinimized);
            QVERIFY(tray.mainWindowStateChanged());
            QVERIFY(!window.isVisible());
            QVERIFY(tray.iconShown());

            tray.notify(TrayIcon::kLeftButtonUp); // a single click does nothing
            tray.notify(512);
            QVERIFY(!window.isVisible());
            tray.notify(TrayIcon::kLeftDoubleClick);
            QVERIFY(window.isVisible());
            QVERIFY(!(window.windowState() & Qt::WindowMinimized));
            QVERIFY(!tray.iconShown());
        }
    }

    void withoutNotificationAreaTheWindowStaysReachable()
    {
        QWidget window;
        window.show();
        TrayIcon tray(&window, {}, TrayIcon::Availability::Unavailable);
        window.setWindowState(Qt::WindowMinimized);
        QVERIFY(!tray.mainWindowStateChanged());
        QVERIFY(window.isVisible());
        QVERIFY(!tray.iconShown());
    }

    // The notification area ends while the window hides behind the icon: the window comes back,
    // the icon stays asked for (it shows again in the next area), and the next minimise hides
    // the window behind it once more. While the window shows, the area's end changes nothing.
    void areaGoneBringsTheHiddenWindowBack()
    {
        QWidget window;
        window.show();
        TrayIcon tray(&window, {}, TrayIcon::Availability::Available);
        tray.notificationAreaGone();
        QVERIFY(window.isVisible());
        QVERIFY(!tray.iconShown());

        window.setWindowState(Qt::WindowMinimized);
        QVERIFY(tray.mainWindowStateChanged());
        QVERIFY(!window.isVisible());
        tray.notificationAreaGone();
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
        QVERIFY(tray.iconShown());
        QVERIFY(tray.systemTrayIcon()->isVisible());

        window.setWindowState(Qt::WindowMinimized);
        QVERIFY(tray.mainWindowStateChanged());
        QVERIFY(!window.isVisible());
        tray.notify(TrayIcon::kLeftDoubleClick);
        QVERIFY(window.isVisible());
        QVERIFY(!tray.iconShown());
    }

    // The icon's activation (a primary click) restores only where a StatusNotifier host shows
    // the icon; an embedded icon keeps the double-click rule.
    void activationRestoresOnlyUnderAStatusNotifierHost_data()
    {
        QTest::addColumn<TrayIcon::Availability>("kind");
        QTest::addColumn<bool>("restored");
        QTest::newRow("embedded") << TrayIcon::Availability::Available << false;
        QTest::newRow("StatusNotifier") << TrayIcon::Availability::StatusNotifier << true;
    }

    void activationRestoresOnlyUnderAStatusNotifierHost()
    {
        QFETCH(TrayIcon::Availability, kind);
        QFETCH(bool, restored);
        QWidget window;
        window.show();
        TrayIcon tray(&window, {}, kind);
        window.setWindowState(Qt::WindowMinimized);
        QVERIFY(tray.mainWindowStateChanged());
        QVERIFY(!window.isVisible());

        emit tray.systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        QCoreApplication::processEvents(); // the notification is queued
        QCOMPARE(window.isVisible(), restored);
        QCOMPARE(tray.iconShown(), !restored);
    }

    void menuCancelBackAndExit()
    {
        QWidget window;
        window.show();
        TrayIcon tray(&window, {}, TrayIcon::Availability::Available);
        QSignalSpy exits(&tray, &TrayIcon::exitRequested);
        window.setWindowState(Qt::WindowMinimized);
        tray.mainWindowStateChanged();

        QStringList captions;
        answerMenu(tray, captions, "Cancel");
        tray.notify(TrayIcon::kRightButtonUp);
        QCOMPARE(captions, (QStringList{"Back to the Tavrel", "Cancel", "-", "Exit"}));
        QVERIFY(tray.iconShown()); // the double-click during the menu was ignored
        QVERIFY(!window.isVisible());

        captions.clear();
        answerMenu(tray, captions, "Back to the Tavrel");
        tray.notify(TrayIcon::kRightButtonUp);
        QVERIFY(window.isVisible());
        QVERIFY(!tray.iconShown());
        QCOMPARE(exits.count(), 0);

        window.setWindowState(Qt::WindowMinimized);
        tray.mainWindowStateChanged();
        captions.clear();
        answerMenu(tray, captions, "Exit");
        tray.notify(TrayIcon::kRightButtonUp);
        QCOMPARE(exits.count(), 1);
        QVERIFY(!tray.iconShown());

        tray.notify(TrayIcon::kLeftDoubleClick); // no longer busy: acts again
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"
