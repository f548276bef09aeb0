#include "core/MainControls.h"

#include <QSignalSpy>
#include <QTest>

using namespace tf;

class TestMainControls : public QObject
{
    Q_OBJECT
private slots:
    // Each button is its own switch: one changes, the others stay, and a change that changes
    // nothing tells nobody.
    void buttonsAreSwitchedOneByOne()
    {
        core::MainControls c;
        QSignalSpy changes(&c, &core::MainControls::changed);
        for (core::Command command : core::kAllCommands)
            QVERIFY(c.buttonEnabled(command));
        c.setButtonEnabled(core::Command::Pause, false);
        for (core::Command command : core::kAllCommands)
            QCOMPARE(c.buttonEnabled(command), command != core::Command::Pause);
        c.setButtonEnabled(core::Command::Pause, false);
        QCOMPARE(changes.count(), 1);
    }

    // A run disables the buttons from Add to Decode, one change each, so that a window sees
    // them go in the buttons' order; the end of a component gives back Play to Decode and
    // leaves Add to the run.
    void runsAndComponentEndsSwitchTheirButtons()
    {
        core::MainControls c;
        QList<QList<bool>> seen;
        connect(&c, &core::MainControls::changed, &c, [&] {
            QList<bool> now;
            for (core::Command command : core::kAllCommands)
                now << c.buttonEnabled(command);
            seen << now;
        });
        c.setAllButtonsEnabled(false);
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.first(), (QList<bool>{false, true, true, true, true, true}));
        QCOMPARE(seen[4], (QList<bool>{false, false, false, false, false, true}));
        c.resetAfterComponentEnd();
        QVERIFY(!c.buttonEnabled(core::Command::Add));
        for (core::Command command : {core::Command::Play, core::Command::Pause, core::Command::Stop, core::Command::Encode, core::Command::Decode})
            QVERIFY(c.buttonEnabled(command));
    }
};

QTEST_GUILESS_MAIN(TestMainControls)
#include "test_main_controls.moc"
