/*
 * Checks AboutModel::startSystemInfoTool against scripted collaborators. With no tool command in
 * the machine lookup, or with one the launcher refuses, it shows one informational box and starts
 * nothing. With a command, it starts that program with the rest of the text as arguments and shows
 * no box.
 */
#include "MemoryMachineLookup.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedProgramLauncher.h"
#include "sysinfo/AboutModel.h"

#include <QTest>

using namespace tf;
using platform::MsgButtons;
using platform::MsgIcon;

// The About window's "&System Info" command: the tool starts, or a box says why not.
class TestAboutModel : public QObject
{
    Q_OBJECT
private slots:
    void systemInfoUnavailableSaysSo()
    {
        platform::ScriptedMessageBoxes boxes;
        platform::MemoryMachineLookup lookup;
        platform::ScriptedProgramLauncher launcher;
        sysinfo::AboutModel model(boxes, lookup, launcher);
        // The lookup is empty here, so no launch is tried.
        model.startSystemInfoTool();
        QVERIFY(launcher.starts().isEmpty());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().at(0).text, "System Information Is Unavailable At This Time");
        QCOMPARE(boxes.shown().at(0).title, "Kaltun Tunefold 1.6");
        QCOMPARE(boxes.shown().at(0).icon, MsgIcon::None);
        QCOMPARE(boxes.shown().at(0).buttons, MsgButtons::Ok);

        // A launcher that cannot start the command found says the same.
        lookup.set(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue,
                   {platform::MachineValue::Text, "monitor", 0});
        // Now a command exists, but the launcher is scripted to refuse it.
        launcher.fail("not found");
        model.startSystemInfoTool();
        // The refused start adds exactly one box to the first.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(1).text, "System Information Is Unavailable At This Time");
    }

    void systemInfoStartsTheTool()
    {
        platform::ScriptedMessageBoxes boxes;
        platform::MemoryMachineLookup lookup;
        lookup.set(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue,
                   {platform::MachineValue::Text, "monitor --tab", 0});
        platform::ScriptedProgramLauncher launcher;
        sysinfo::AboutModel model(boxes, lookup, launcher);
        model.startSystemInfoTool();
        QCOMPARE(launcher.starts().size(), 1);
        QCOMPARE(launcher.starts().first().program, "monitor");
        // "monitor --tab" is split at the space into the program and one argument.
        QCOMPARE(launcher.starts().first().arguments, QStringList{"--tab"});
        // A successful start shows no box.
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAboutModel)
#include "test_about_model.moc"
