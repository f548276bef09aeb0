/*
 * Tests StartUp together with the single-instance lock. A second instance is refused with an
 * information box while the first keeps its lock. A lock left by an ended instance does not block.
 * A normal run shows the Logo splash for its given time and then returns a visible Tavrel2 window.
 * The splash region has rounded corners. The test object itself supplies the ScriptedServices,
 * whose message boxes record every box shown.
 */
#include "ScriptedServices.h"
#include "app/Logo.h"
#include "app/StartUp.h"
#include "app/Tavrel2.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;

class TestStartUp : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT
    QTemporaryDir runtime;

private slots:
    // XDG_RUNTIME_DIR is set to a fresh temporary folder before any SingleInstance is made.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }

    void secondInstanceIsRefusedAndFirstKeepsItsLock()
    {
        platform::SingleInstance first(QStringLiteral("tunefold-test"));
        QVERIFY(first.tryAcquire());
        platform::SingleInstance second(QStringLiteral("tunefold-test"));
        // The third argument is the splash time: 0.3 yields at least 290 ms in
        // splashThenMainWindow, so 0.01 keeps this run short.
        StartUp startUp(services, second, 0.01);
        QVERIFY(startUp.run() == nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QString("Kaltun Tunefold 1.6 is already running."));
        QCOMPARE(messages.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QCOMPARE(messages.shown()[0].icon, platform::MsgIcon::Information);
        // The holder can acquire again, so the refused start neither took nor released the lock.
        QVERIFY(first.tryAcquire()); // still held by the first instance
        QVERIFY(!platform::SingleInstance(QStringLiteral("tunefold-test")).tryAcquire());
    }

    void lockOfAnEndedInstanceDoesNotBlock()
    {
        {
            platform::SingleInstance gone(QStringLiteral("tunefold-stale"));
            QVERIFY(gone.tryAcquire());
        } // the lock file stays behind, the lock does not
        platform::SingleInstance next(QStringLiteral("tunefold-stale"));
        // The lock file still exists, yet acquiring succeeds, so the lock does not rest on the
        // file's presence.
        QVERIFY(QFile::exists(next.lockPath()));
        QVERIFY(next.tryAcquire());
    }

    void splashThenMainWindow()
    {
        // The recorded boxes are members shared by all tests of this object, so earlier boxes are
        // cleared first.
        messages.clear();
        platform::SingleInstance instance(QStringLiteral("tunefold-run"));
        StartUp startUp(services, instance, 0.3);
        QElapsedTimer t;
        t.start();
        std::unique_ptr<Tavrel2> main = startUp.run();
        QVERIFY(main);
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(main->isVisible());
        QVERIFY(messages.shown().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<Logo*>(w) && w->isVisible())); // the splash is gone
    }

    void splashRegionHasRoundCorners()
    {
        // (1,1) lies in the window corner outside the rounded edge, while (8,8) is already inside
        // the curve.
        const QRegion r = Logo::windowRegion();
        QVERIFY(r.contains(QPoint(247, 150)));
        QVERIFY(r.contains(QPoint(25, 0)));
        QVERIFY(!r.contains(QPoint(1, 1))); // inside the window corner, outside the ellipse
        QVERIFY(!r.contains(QPoint(492, 298)));
        QVERIFY(!r.contains(QPoint(494, 150))); // right of the region
        QVERIFY(r.contains(QPoint(8, 8)));
    }
};

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
