#include "ScriptedServices.h"
#include "TestFiles.h"
#include "app/StartUp.h"
#include "engine/Engine.h"
#include "platform/FileHandOver.h"
#include "platform/SingleInstance.h"
#include "windows/main/MainWindow.h"
#include "windows/main/SplashWindow.h"
#include "windows/main/TrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;
using namespace tf::app;

namespace {

// Notes how the splash stands at the moment the box comes up.
class SplashWatchingMessages : public platform::ScriptedMessageBoxes
{
public:
    bool splashShown = false;
    bool splashTopmost = true;
    platform::MsgAnswer show(const QString& text, const QString& title, platform::MsgIcon icon,
                             platform::MsgButtons buttons) override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SplashWindow*>(w)) {
                splashShown = w->isVisible();
                splashTopmost = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            }
        }
        return ScriptedMessageBoxes::show(text, title, icon, buttons);
    }
};

} // namespace

class TestStartUp : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT
    QTemporaryDir runtime;

private slots:
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }

    void secondInstanceIsRefusedAndFirstKeepsItsLock()
    {
        platform::SingleInstance first(QStringLiteral("tunefold-test"));
        QVERIFY(first.tryAcquire());
        platform::SingleInstance second(QStringLiteral("tunefold-test"));
        StartUp startUp(services, platform::silentAudioOutputFactory(), second, 0.01);
        QVERIFY(startUp.run() == nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QString("Kaltun Tunefold 1.6 is already running."));
        QCOMPARE(messages.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QCOMPARE(messages.shown()[0].icon, platform::MsgIcon::Information);
        QVERIFY(messages.shown()[0].aboveAll); // not hidden under another program's window
        QVERIFY(first.tryAcquire());           // still held by the first instance
        QVERIFY(!platform::SingleInstance(QStringLiteral("tunefold-test")).tryAcquire());
    }

    // The splash shows first and is not yet topmost when the box comes up, so the box is not
    // hidden under it.
    void secondInstanceMessageComesUpOverAnOrdinarySplash()
    {
        platform::SingleInstance first(QStringLiteral("tunefold-order"));
        QVERIFY(first.tryAcquire());
        platform::SingleInstance second(QStringLiteral("tunefold-order"));
        SplashWatchingMessages watching;
        EngineServices watched{watching, dialog, settings, clock, shell, machine, launcher};
        QVERIFY(StartUp(watched, platform::silentAudioOutputFactory(), second, 0.01).run() == nullptr);
        QCOMPARE(watching.shown().size(), 1);
        QVERIFY(watching.splashShown);
        QVERIFY(!watching.splashTopmost);
    }

    void lockOfAnEndedInstanceDoesNotBlock()
    {
        {
            platform::SingleInstance gone(QStringLiteral("tunefold-stale"));
            QVERIFY(gone.tryAcquire());
        } // the lock file stays behind, the lock does not
        platform::SingleInstance next(QStringLiteral("tunefold-stale"));
        QVERIFY(QFile::exists(next.lockPath()));
        QVERIFY(next.tryAcquire());
    }

    void splashThenMainWindow()
    {
        messages.clear();
        platform::SingleInstance instance(QStringLiteral("tunefold-run"));
        StartUp startUp(services, platform::silentAudioOutputFactory(), instance, 0.3);
        QElapsedTimer t;
        t.start();
        std::unique_ptr<MainWindow> main = startUp.run();
        QVERIFY(main);
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(main->isVisible());
        QVERIFY(messages.shown().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<SplashWindow*>(w) && w->isVisible())); // the splash is gone
    }

    // Files given at the start are in the list once the main window shows; those a second start
    // hands over meanwhile, while the splash still shows, follow them.
    void startedWithFilesOpensThem()
    {
        messages.clear();
        QTemporaryDir dir;
        const QString first = dir.filePath("first take.wav");
        const QString second = dir.filePath("second.mp3");
        QVERIFY(test::writeFile(first) && test::writeFile(second));
        platform::SingleInstance instance(QStringLiteral("tunefold-files"));
        StartUp startUp(services, platform::silentAudioOutputFactory(), instance, 0.5);
        bool handedOver = false;
        QTimer::singleShot(200, [&] {
            handedOver = bool(platform::FileHandOver::send(instance.handOverPath(), {second}, 2000));
        });
        std::unique_ptr<MainWindow> main = startUp.run({first});
        QVERIFY(main);
        QVERIFY(handedOver);
        QCOMPARE(startUp.engine()->projectList().entries(), (QStringList{first, second}));
        QVERIFY(messages.shown().isEmpty());
    }

    // A second start with files gives them to the running instance, which adds them as Add does
    // and shows its window again; the second start shows nothing and ends.
    void secondStartHandsItsFilesOver()
    {
        messages.clear();
        QTemporaryDir dir;
        const QString a = dir.filePath("a.mp3");
        const QString b = dir.filePath("b, \"new\".wav");
        QVERIFY(test::writeFile(a) && test::writeFile(b));
        platform::SingleInstance firstInstance(QStringLiteral("tunefold-handover"));
        StartUp first(services, platform::silentAudioOutputFactory(), firstInstance, 0.01);
        std::unique_ptr<MainWindow> main = first.run();
        QVERIFY(main);
        main->hide(); // as behind the tray icon

        platform::SingleInstance secondInstance(QStringLiteral("tunefold-handover"));
        QVERIFY(StartUp(services, platform::silentAudioOutputFactory(), secondInstance, 0.01).run({a}) ==
                nullptr);
        QTRY_COMPARE(first.engine()->projectList().entries(), QStringList{a});
        QCOMPARE(first.engine()->state().lastAddedPath, a); // one add, which undo takes back
        QTRY_VERIFY(main->isVisible());

        QVERIFY(StartUp(services, platform::silentAudioOutputFactory(), secondInstance, 0.01).run({a, b}) ==
                nullptr);
        QTRY_COMPARE(first.engine()->projectList().entries(), (QStringList{a, b}));
        QVERIFY(messages.shown().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<SplashWindow*>(w) && w->isVisible()));
    }

    // Starts at the same moment: the one holding the lock may not listen yet when another tries
    // to hand its files over; that one tries again until it is taken, and shows nothing.
    void filesWaitForAChannelThatComesLate()
    {
        messages.clear();
        platform::SingleInstance winner(QStringLiteral("tunefold-race"));
        QVERIFY(winner.tryAcquire());
        platform::FileHandOver late(winner.handOverPath());
        QStringList received;
        QObject::connect(&late, &platform::FileHandOver::filesReceived, &late,
                         [&](const QStringList& names) { received += names; });
        QTimer::singleShot(300, &late, [&late] { QVERIFY(late.listen()); });
        QTemporaryDir dir;
        const QString a = dir.filePath("a.wav");
        QVERIFY(test::writeFile(a));
        platform::SingleInstance loser(QStringLiteral("tunefold-race"));
        QVERIFY(StartUp(services, platform::silentAudioOutputFactory(), loser, 0.01).run({a}) == nullptr);
        QTRY_COMPARE(received, QStringList{a});
        QVERIFY(messages.shown().isEmpty());
    }

    // A second start without files brings the running program's window back out of the tray,
    // then says that the program runs already.
    void secondStartWithoutFilesBringsTheWindowBack()
    {
        messages.clear();
        platform::SingleInstance firstInstance(QStringLiteral("tunefold-forward"));
        StartUp first(services, platform::silentAudioOutputFactory(), firstInstance, 0.01);
        std::unique_ptr<MainWindow> main = first.run();
        QVERIFY(main);
        main->tray()->addTrayIcon(); // hides the window behind the icon
        QVERIFY(!main->isVisible());
        platform::SingleInstance secondInstance(QStringLiteral("tunefold-forward"));
        QVERIFY(StartUp(services, platform::silentAudioOutputFactory(), secondInstance, 0.01).run() ==
                nullptr);
        QTRY_VERIFY(main->isVisible());
        QVERIFY(!main->tray()->iconShown());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QString("Kaltun Tunefold 1.6 is already running."));
        QVERIFY(first.engine()->projectList().entries().isEmpty());
    }

    // A running program that does not take the files (an older one without the channel, or one
    // that hangs) gets the second start's message after the timeout, never a hang.
    void filesNobodyTakesEndInTheMessage()
    {
        platform::SingleInstance running(QStringLiteral("tunefold-hung"));
        QVERIFY(running.tryAcquire());
        QTemporaryDir dir;
        const QString a = dir.filePath("a.mp3");
        QVERIFY(test::writeFile(a));
        for (bool listening : {false, true}) {
            messages.clear();
            QLocalServer hung;
            if (listening)
                QVERIFY(hung.listen(running.handOverPath()));
            platform::SingleInstance second(QStringLiteral("tunefold-hung"));
            QElapsedTimer t;
            t.start();
            QVERIFY(StartUp(services, platform::silentAudioOutputFactory(), second, 0.01, 300).run({a}) ==
                    nullptr);
            QVERIFY(t.elapsed() < 3000);
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text, QString("Kaltun Tunefold 1.6 is already running."));
        }
    }

    void splashRegionHasRoundCorners()
    {
        const QRegion r = SplashWindow::windowRegion();
        QVERIFY(r.contains(QPoint(247, 150)));
        QVERIFY(r.contains(QPoint(25, 0)));
        QVERIFY(!r.contains(QPoint(1, 1))); // inside the window corner, outside the ellipse
        QVERIFY(!r.contains(QPoint(492, 298)));
        QVERIFY(!r.contains(QPoint(494, 150))); // right of the region
        QVERIFY(r.contains(QPoint(8, 8)));
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
