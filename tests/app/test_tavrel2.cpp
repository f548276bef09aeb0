/*
 * Tests the Tavrel2 main window built over an Engine with silent audio output. The cases cover
 * control places and captions, menus with access keys, the clock's right margin, the status band
 * following the engine's MainControls, and the ticking clock. They also cover double-click to play
 * on the list, Enter on a focused button, and the Stop request on closing. Each test makes its own
 * Engine from the shared ScriptedServices and reaches controls through accessors such as
 * command(n), List2() and HScroll1().
 */
#include "ScriptedServices.h"
#include "app/Tavrel2.h"
#include "widgets/Label3D.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tf;

class TestTavrel2 : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        QCOMPARE(w.windowTitle(), QString("Kaltun Tunefold 1.6"));
        QCOMPARE(w.List2()->geometry(), QRect(10, 58, 529, 180));
        const char* captions[] = {"Add", "Play", "Pause", "Stop", "Encode", "Decode"};
        // Buttons 2 to 7 stand in one row, 90 pixels apart: button 4, Pause, starts at x 12 + 2 *
        // 90 = 192.
        for (int n = 2; n <= 7; ++n) {
            QCOMPARE(w.command(n)->text(), QString(captions[n - 2]));
            QCOMPARE(w.command(n)->geometry(), QRect(12 + (n - 2) * 90, 248, 75, 27));
        }
        // command(1) is disabled, and its text starts with "Project files:" followed by 112
        // spaces.
        QVERIFY(!w.command(1)->isEnabled());
        QVERIFY(w.command(1)->text().startsWith("Project files:" + QString(112, ' ')));
        // The scroll bar and the progress bar share one rectangle, and both start hidden, as does
        // Label3.
        QCOMPARE(w.HScroll1()->geometry(), w.ProgressBar1()->geometry());
        QVERIFY(w.HScroll1()->isHidden());
        QVERIFY(w.ProgressBar1()->isHidden());
        QVERIFY(w.Label3()->isHidden());
        QCOMPARE(w.Label3D1()->Caption(), QString("Kaltun Tunefold"));
        QCOMPARE(w.Label3D1()->Alignment(), 2);
        QCOMPARE(w.Label3D2()->Alignment(), 1);
        QVERIFY(!engine.state().playback.paused);
    }

    void menusWithAccessKeysAndSeparators()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        QStringList menus;
        for (QAction* a : w.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "E&dit", "Hel&p"}));
        QStringList file;
        // Separators are written as "-" so that the comparison covers the menu's full order.
        for (QAction* a : w.menuBar()->actions()[0]->menu()->actions())
            file << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(file, (QStringList{"&Add", "&Encode", "Dec&ode", "&Play", "-", "&System Information", "-",
                                    "E&nd"}));
        QStringList help;
        for (QAction* a : w.menuBar()->actions()[2]->menu()->actions())
            help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"He&lp", "-", "Kaltun", "-", "A&bout..."}));
        // The action found by the name Hilfe carries F1 as its shortcut.
        QCOMPARE(w.action("Hilfe")->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void clockKeepsOffTheRightEdge()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        const QRect clock = w.Label3D2()->geometry();
        QCOMPARE(clock.right(), 546); // 8205 twips
        QCOMPARE(w.width(), 549);     // the window's inner width
        // right() is the last pixel column, so with width 549 the window's last column is 548, and
        // 548 - 546 = 2 pixels stay free.
        QVERIFY(w.width() - 1 - clock.right() >= 2);
    }

    void statusBandMirrorsTheModel()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        MainControls& c = engine.controls();
        // A maximum and a value past 32767 must reach the bar unclipped.
        c.setScrollMax(40000); // more than 32767
        c.setScrollValue(35000);
        QCOMPARE(w.HScroll1()->value(), 35000);
        QVERIFY(!w.HScroll1()->isHidden()); // a change of the value shows bar and label
        QVERIFY(!w.Label3()->isHidden());
        c.setLabel3Caption("12 % encoded");
        QCOMPARE(w.Label3()->text(), QString("12 % encoded"));
        c.setCommandEnabled(6, false);
        c.setListEnabled(false);
        QVERIFY(!w.command(6)->isEnabled());
        QVERIFY(!w.List2()->isEnabled());
        // The value set on the bar is read back from MainControls as 10.
        w.HScroll1()->setValue(10); // the user drags the bar: only the display follows
        QCOMPARE(c.scrollValue(), 10);
    }

    void clockShowsTheTimeAndMovesOn()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        const QString first = w.Label3D2()->Caption();
        QVERIFY(!first.isEmpty());
        // The caption must change within 2.5 s of the first reading.
        QTRY_VERIFY_WITH_TIMEOUT(w.Label3D2()->Caption() != first, 2500);
    }

    void doubleClickAnywhereOnTheListPlays_data()
    {
        QTest::addColumn<bool>("onEntry");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<bool>("plays");
        QTest::newRow("on the entry") << true << true << true;
        QTest::newRow("on the empty area") << false << true << true;
        // A disabled list ignores the double-click, so nothing plays.
        QTest::newRow("disabled list") << false << false << false;
    }
    void doubleClickAnywhereOnTheListPlays()
    {
        QFETCH(bool, onEntry);
        QFETCH(bool, listEnabled);
        QFETCH(bool, plays);
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Play starts and fails quietly.
        engine.projectList().append(QStringLiteral("/nonexistent/missing.wav"));
        engine.projectList().setCurrentIndex(0);
        engine.controls().setListEnabled(listEnabled);
        QWidget* viewport = w.List2()->viewport();
        const QPoint at = onEntry ? w.List2()->visualRect(engine.projectList().index(0)).center()
                                  : QPoint(viewport->width() / 2, viewport->height() - 10);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        // Even for a missing file the state reads WavOnWaveDevice, so the check tells whether Play
        // ran, not whether sound came out.
        QCOMPARE(engine.state().playback.playing, plays ? Playing::WavOnWaveDevice : Playing::Nothing);
    }

    void enterPressesTheFocusedButton()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        Tavrel2 w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // command(5) is Stop; it needs focus so that the keys go to it.
        w.command(5)->setFocus();
        QSignalSpy stops(w.command(5), &QPushButton::clicked);
        QTest::keyClick(w.command(5), Qt::Key_Return);
        // Both the main Return key and the keypad Enter must click it, which gives two clicks.
        QTest::keyClick(w.command(5), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(stops.count(), 2);
    }

    void closingRunsStopFirst()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        auto* w = new Tavrel2(engine);
        w->show();
        QSignalSpy stops(w, &Tavrel2::stopRequested);
        QSignalSpy quits(qApp, &QCoreApplication::aboutToQuit);
        // close() must succeed, and stopRequested must fire exactly once during it.
        QVERIFY(w->close());
        QCOMPARE(stops.count(), 1);
        delete w;
    }
};

QTEST_MAIN(TestTavrel2)
#include "test_tavrel2.moc"
