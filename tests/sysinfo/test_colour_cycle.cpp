/*
 * Tests VersionColourCycle by calling its tick slots directly and reading its two timers. The step
 * timer, every 300 ms, walks through five colours that end on navy, and then the hold timer keeps
 * navy for 4700 ms before the next round. timeline() replays that schedule from the timers'
 * intervals, so many seconds are checked without waiting; one test lets the real timers run.
 */
#include "sysinfo/VersionColourCycle.h"

#include <QTest>

using tf::sysinfo::VersionColourCycle;

namespace {
// Runs the cycle's own timers on a virtual clock: whichever timer is active fires after its
// interval. Returns (time of change, colour) for every change up to 'until' ms.
QList<QPair<int, quint32>> timeline(VersionColourCycle& cycle, int until)
{
    QList<QPair<int, quint32>> changes;
    int now = 0;
    while (true) {
        // If both timers or neither are active, the alternation this simulation relies on is
        // broken; an empty list makes the caller's comparison fail.
        const bool one = cycle.stepTimer().isActive(), two = cycle.holdTimer().isActive();
        if (one == two) // exactly one timer runs at any moment
            return {};
        // Time advances by the interval of whichever timer runs, the way the real timer would fire
        // next.
        now += one ? cycle.stepTimer().interval() : cycle.holdTimer().interval();
        if (now > until)
            return changes;
        const quint32 before = cycle.colour();
        one ? cycle.tickStep() : cycle.tickHold();
        // Only real changes are recorded; a tick that keeps the colour adds nothing.
        if (cycle.colour() != before)
            changes.append({now, cycle.colour()});
    }
}
} // namespace

class TestColourCycle : public QObject
{
    Q_OBJECT
private slots:
    void sequenceAndTimers()
    {
        VersionColourCycle cycle;
        QList<quint32> seen;
        connect(&cycle, &VersionColourCycle::colourChanged, this, [&](quint32 c) { seen.append(c); });
        cycle.start();
        QCOMPARE(cycle.colour(), VersionColourCycle::kNavy);
        QVERIFY(cycle.stepTimer().isActive());
        QVERIFY(!cycle.holdTimer().isActive());
        QCOMPARE(cycle.stepTimer().interval(), 300);
        QCOMPARE(cycle.holdTimer().interval(), 4700);

        // Five steps reach navy, and then the cycle hands over from the step timer to the hold
        // timer.
        for (int i = 0; i < 5; ++i)
            cycle.tickStep();
        QCOMPARE(seen, (QList<quint32>{0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF, 0x000080}));
        QVERIFY(!cycle.stepTimer().isActive());
        QVERIFY(cycle.holdTimer().isActive());

        cycle.tickHold();
        QVERIFY(cycle.stepTimer().isActive());
        QVERIFY(!cycle.holdTimer().isActive());
        QCOMPARE(cycle.colour(), VersionColourCycle::kNavy);

        cycle.stop();
        QVERIFY(!cycle.stepTimer().isActive() && !cycle.holdTimer().isActive());
    }

    void periodOf6200WithNavyFor5000()
    {
        VersionColourCycle cycle;
        cycle.start();
        // Trace: steps at 300 to 1500 end on navy, the hold runs to 6200, and the next step lands
        // at 6500. So one round is 5 × 300 + 4700 = 6200 ms, and 12900 cuts off after the change
        // at 12700.
        const auto changes = timeline(cycle, 12900);
        const QList<QPair<int, quint32>> expected{{300, 0xFFFF00},  {600, 0xFF0000},  {900, 0x00FF00},
                                                  {1200, 0x0000FF}, {1500, 0x000080}, {6500, 0xFFFF00},
                                                  {6800, 0xFF0000}, {7100, 0x00FF00}, {7400, 0x0000FF},
                                                  {7700, 0x000080}, {12700, 0xFFFF00}};
        QCOMPARE(changes, expected);

        // Navy from 0 to 300 and from 1500 to 6500: 5000 of every 6200 ms.
        int navy = 0;
        int since = 0;
        quint32 colour = VersionColourCycle::kNavy;
        // Navy time is added up over the first 6200 ms, one stretch between changes at a time.
        for (const auto& [at, c] : changes) {
            if (at > 6200)
                break;
            if (colour == VersionColourCycle::kNavy)
                navy += at - since;
            since = at;
            colour = c;
        }
        // The last stretch, up to 6200, counts when it is still navy.
        if (colour == VersionColourCycle::kNavy)
            navy += 6200 - since;
        QCOMPARE(navy, 5000);
    }

    void realTimersStepTheCycle()
    {
        VersionColourCycle cycle;
        QList<quint32> seen;
        connect(&cycle, &VersionColourCycle::colourChanged, this, [&](quint32 c) { seen.append(c); });
        cycle.start();
        // Five steps at 300 ms take 1.5 s; 5 s leaves a margin for a slow run.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 5, 5000);
        QCOMPARE(seen.last(), VersionColourCycle::kNavy);
        QVERIFY(cycle.holdTimer().isActive());
    }

    void restartBeginsFromNavy()
    {
        VersionColourCycle cycle;
        cycle.start();
        cycle.tickStep();
        cycle.tickStep();
        // Stopping partway and starting again must reset both the colour and the timers.
        cycle.stop();
        cycle.start();
        QCOMPARE(cycle.colour(), VersionColourCycle::kNavy);
        QVERIFY(cycle.stepTimer().isActive());
        QVERIFY(!cycle.holdTimer().isActive());
    }
};

QTEST_GUILESS_MAIN(TestColourCycle)
#include "test_colour_cycle.moc"
