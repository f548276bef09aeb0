#include "state/MainControls.h"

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
        state::MainControls c;
        QSignalSpy changes(&c, &state::MainControls::changed);
        for (state::Command command : state::kAllCommands)
            QVERIFY(c.buttonEnabled(command));
        c.setButtonEnabled(state::Command::Pause, false);
        for (state::Command command : state::kAllCommands)
            QCOMPARE(c.buttonEnabled(command), command != state::Command::Pause);
        c.setButtonEnabled(state::Command::Pause, false);
        QCOMPARE(changes.count(), 1);
    }

    // A run disables the buttons from Add to Decode, one change each, so that a window sees
    // them go in the buttons' order; the end of a component gives back Play to Decode and
    // leaves Add to the run.
    void runsAndComponentEndsSwitchTheirButtons()
    {
        state::MainControls c;
        QList<QList<bool>> seen;
        connect(&c, &state::MainControls::changed, &c, [&] {
            QList<bool> now;
            for (state::Command command : state::kAllCommands)
                now << c.buttonEnabled(command);
            seen << now;
        });
        c.setAllButtonsEnabled(false);
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.first(), (QList<bool>{false, true, true, true, true, true}));
        QCOMPARE(seen[4], (QList<bool>{false, false, false, false, false, true}));
        c.resetAfterComponentEnd();
        QVERIFY(!c.buttonEnabled(state::Command::Add));
        for (state::Command command : {state::Command::Play, state::Command::Pause, state::Command::Stop,
                                       state::Command::Encode, state::Command::Decode})
            QVERIFY(c.buttonEnabled(command));
    }
};

QTEST_GUILESS_MAIN(TestMainControls)
#include "test_main_controls.moc"
