/*
 * Checks SystemInfoTool, which reads machine values through a lookup and starts a system
 * information program through a launcher. It also checks the helpers the tool relies on:
 * splitExecLine and quoteExecArgument for command lines, and IniMachineLookup, which reads values
 * from an ini file and falls back to a built-in tool found on a search path. The tool tests use
 * MemoryMachineLookup and ScriptedProgramLauncher, so values live in memory and starts are
 * recorded rather than run.
 */
#include "MemoryMachineLookup.h"
#include "ScriptedProgramLauncher.h"
#include "TestFiles.h"
#include "platform/ExecLine.h"
#include "platform/IniMachineLookup.h"
#include "sysinfo/SystemInfoTool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tf;
using platform::MachineValue;

namespace {
// The exact reason startSystemInfoTool must give for every failing row of the table below.
const QString kUnavailable = "System Information Is Unavailable At This Time";

using Values = QList<QPair<QString, MachineValue>>; // where ("command" or "folder") and value

MachineValue text(const QString& t)
{
    return {MachineValue::Text, t, 0};
}
} // namespace

class TestSystemInfoTool : public QObject
{
    Q_OBJECT
private slots:
    void getKeyValueOutcomes()
    {
        platform::MemoryMachineLookup lookup;
        platform::ScriptedProgramLauncher launcher;
        sysinfo::SystemInfoTool tool(lookup, launcher);
        // Every value sits under one mixed-case key, which the reads below match regardless of
        // letter case.
        lookup.set("A\\B", "Text", text("hello"));
        lookup.set("A\\B", "Number", {MachineValue::Number, {}, 42});
        lookup.set("A\\B", "Binary", {MachineValue::Binary, {}, 0});
        // 1023 characters is the longest text that reads back; 1024 fails, so the limit lies
        // between these two rows.
        lookup.set("A\\B", "Fits", text(QString(1023, 'x')));
        lookup.set("A\\B", "TooLong", text(QString(1024, 'x')));

        const auto hello = tool.readKeyValue("a\\b", "text"); // letter case does not matter
        QVERIFY(hello.ok());
        QCOMPARE(hello.value(), "hello");
        const auto number = tool.readKeyValue("A\\B", "Number");
        QVERIFY(number.ok());
        // A Number value comes back as its decimal text, and a Binary one as an empty string; both
        // count as success.
        QCOMPARE(number.value(), "42");
        const auto binary = tool.readKeyValue("A\\B", "Binary");
        QVERIFY(binary.ok());
        QCOMPARE(binary.value(), "");
        const auto fits = tool.readKeyValue("A\\B", "Fits");
        QVERIFY(fits.ok());
        QCOMPARE(fits.value().size(), 1023);
        const std::pair<const char*, const char*> unread[] = {
            {"A\\B", "TooLong"}, {"A\\B", "Missing"}, {"A\\Missing", "Text"}};
        // A value that is too long, a missing name and a missing key all fail the same way: an
        // empty value with a non-empty reason.
        for (const auto& [key, name] : unread) {
            const auto failed = tool.readKeyValue(key, name);
            QVERIFY2(!failed.ok(), name);
            QCOMPARE(failed.value(), "");
            QVERIFY(!failed.reason().isEmpty());
        }
    }

    // Each row sets the command value, the folder value or both. It also says whether MSINFO32.EXE
    // exists in the folder, whether the launcher refuses, which program and arguments must start,
    // and whether the kUnavailable reason is expected. @DIR@ marks the test folder and is replaced
    // once that folder exists.
    void startSysInfo_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("toolInFolder");
        QTest::addColumn<bool>("launcherFails");
        QTest::addColumn<QString>("program"); // "" when nothing may start
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("message");

        // The quoted path with a space stays one program, "a b" stays one argument, and the %U
        // field code is dropped.
        QTest::newRow("command with arguments")
            << Values{{"command", text("\"/opt/sys tools/monitor\" --tab \"a b\" %U")}} << false << false
            << "/opt/sys tools/monitor" << QStringList{"--tab", "a b"} << false;
        QTest::newRow("command wins over folder")
            << Values{{"command", text("monitor")}, {"folder", text("@DIR@")}} << true << false << "monitor"
            << QStringList{} << false;
        // A command value that exists but is not text ends the search in failure instead of moving
        // on to the folder.
        QTest::newRow("command of another type: empty start, folder not tried")
            << Values{{"command", {MachineValue::Binary, {}, 0}}, {"folder", text("@DIR@")}} << true << false
            << "" << QStringList{} << true;
        QTest::newRow("empty command")
            << Values{{"command", text("")}} << false << false << "" << QStringList{} << true;
        QTest::newRow("unbalanced quote")
            << Values{{"command", text("\"monitor")}} << false << false << "" << QStringList{} << true;
        QTest::newRow("start fails") << Values{{"command", text("monitor")}} << false << true << "monitor"
                                     << QStringList{} << true;
        // With no command, the tool looks for MSINFO32.EXE in the folder and starts it with no
        // arguments.
        QTest::newRow("no command, folder holds the tool")
            << Values{{"folder", text("@DIR@")}} << true << false << "@DIR@/MSINFO32.EXE" << QStringList{}
            << false;
        QTest::newRow("no command, folder without the tool")
            << Values{{"folder", text("@DIR@")}} << false << false << "" << QStringList{} << true;
        QTest::newRow("no command, folder names a number")
            << Values{{"folder", {MachineValue::Number, {}, 7}}} << false << false << "" << QStringList{}
            << true;
        QTest::newRow("nothing recorded") << Values{} << false << false << "" << QStringList{} << true;
    }
    void startSysInfo()
    {
        QFETCH(Values, values);
        QFETCH(bool, toolInFolder);
        QFETCH(bool, launcherFails);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, message);

        // The folder's name has a space and a quote, which a shell would trip over.
        QTemporaryDir base;
        const QString dir = base.path() + "/sys \"info\"";
        QVERIFY(QDir().mkpath(dir));
        if (toolInFolder)
            QVERIFY(test::writeExecutable(dir + "/MSINFO32.EXE", "#!/bin/sh\n"));
        // other.exe is in the folder for every row, so some file being there is not enough; only
        // MSINFO32.EXE counts.
        QVERIFY(test::writeFile(dir + "/other.exe", ""));
        program.replace("@DIR@", dir);

        platform::MemoryMachineLookup lookup;
        // Each pair is taken by value so @DIR@ can be replaced before storing. "command" rows go
        // under the command key and value name, and all others go under the folder ones.
        for (auto [where, value] : values) {
            value.text.replace("@DIR@", dir);
            if (where == "command")
                lookup.set(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue, value);
            else
                lookup.set(platform::kSystemToolFolderKey, platform::kSystemToolFolderValue, value);
        }
        platform::ScriptedProgramLauncher launcher;
        if (launcherFails)
            launcher.fail("not found");
        sysinfo::SystemInfoTool tool(lookup, launcher);

        const tf::core::Result<> started = tool.startSystemInfoTool();
        QCOMPARE(started.ok(), !message);
        QCOMPARE(started.reason(), message ? kUnavailable : QString());
        // Starts with an empty program, which rows such as the "empty start" one may record, are
        // left out so that only real launches are compared.
        const QList<platform::ScriptedProgramLauncher::Started> nonEmpty = [&] {
            QList<platform::ScriptedProgramLauncher::Started> s;
            for (const auto& st : launcher.starts())
                if (!st.program.isEmpty())
                    s.append(st);
            return s;
        }();
        if (program.isEmpty()) {
            QVERIFY(nonEmpty.isEmpty());
        } else {
            QCOMPARE(nonEmpty.size(), 1);
            QCOMPARE(nonEmpty.first().program, program);
            QCOMPARE(nonEmpty.first().arguments, arguments);
        }
    }

    void splitExecLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("parts");
        // Runs of spaces separate words without making empty parts. Inside double quotes, a
        // backslash escapes a quote, a dollar sign, a backslash or a backtick.
        QTest::newRow("plain") << "prog -a  b" << true << QStringList{"prog", "-a", "b"};
        QTest::newRow("quoted with escapes") << "\"/a b/prog\" \"say \\\"hi\\\" \\$x \\\\ \\`\" x" << true
                                             << QStringList{"/a b/prog", "say \"hi\" $x \\ `", "x"};
        // Unquoted field codes are removed, while %% becomes one percent sign, so "%%f" survives
        // as the literal %f.
        QTest::newRow("field codes dropped") << "prog %f %U --x" << true << QStringList{"prog", "--x"};
        QTest::newRow("percent percent") << "prog 100%% %%f" << true << QStringList{"prog", "100%", "%f"};
        QTest::newRow("quoted field code kept") << "prog \"%f\"" << true << QStringList{"prog", "%f"};
        QTest::newRow("empty quoted argument") << "prog \"\"" << true << QStringList{"prog", ""};
        // A blank line is valid and gives no parts, whereas an unclosed quote makes the whole line
        // invalid.
        QTest::newRow("blank") << "  \t " << true << QStringList{};
        QTest::newRow("unbalanced") << "prog \"a" << false << QStringList{};
        // No shell rules apply: semicolons and pipes are ordinary characters inside words.
        QTest::newRow("no shell") << "prog; rm -rf x | y" << true
                                  << QStringList{"prog;", "rm", "-rf", "x", "|", "y"};
    }
    void splitExecLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QStringList, parts);
        const auto split = platform::splitExecLine(line);
        QCOMPARE(bool(split), valid);
        if (split)
            QCOMPARE(*split, parts);
    }

    void quoteRoundTrips()
    {
        // Each argument, including the empty one, one with a newline and one that looks like a
        // field code, must come back as exactly one unchanged part after quoting and splitting.
        for (const QString& arg : {QString("/usr/bin/plain"), QString("/a b/c\"d$e`f\\g"), QString(""),
                                   QString("new\nline"), QString("%f")}) {
            const auto split = platform::splitExecLine(platform::quoteExecArgument(arg));
            QVERIFY(split);
            QCOMPARE(*split, QStringList{arg});
        }
    }

    void iniFileValues()
    {
        QTemporaryDir dir;
        // The lower-case section is found through the folder key, so section names match
        // regardless of case. A dword: value becomes a Number, hex: becomes Binary, and hex(2):
        // becomes type 2. An sz: prefix is stripped and the rest is kept as text, as is a dword:
        // value that is not hex. A header with no closing bracket keeps the line after it from
        // being found.
        QVERIFY(test::writeFile(dir.path() + "/machine.ini", "; machine-wide values\n"
                                                             "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                                             "PATH = monitor --tab \"a, b\"\n"
                                                             "[software\\microsoft\\shared tools location]\n"
                                                             "MSINFO=dword:0000002a\n"
                                                             "Binary=hex:01,02\n"
                                                             "Expand=hex(2):41,00\n"
                                                             "Marked=sz:dword:1\n"
                                                             "Quoted=\"/opt/my tool/prog\" \"--x y\"\n"
                                                             "BadDword=dword:xyz\n"
                                                             "no equals sign\n"
                                                             "[broken section\n"
                                                             "Orphan=1\n"));
        const platform::IniMachineLookup lookup(dir.path() + "/machine.ini", dir.path());
        const auto command = lookup.read(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue);
        QVERIFY(command);
        QCOMPARE(command->type, int(MachineValue::Text));
        // Spaces around the equals sign are trimmed, while the quotes and the comma inside the
        // value stay as written.
        QCOMPARE(command->text, "monitor --tab \"a, b\"");
        const QString key = platform::kSystemToolFolderKey;
        QCOMPARE(lookup.read(key, "MSINFO")->type, int(MachineValue::Number));
        QCOMPARE(lookup.read(key, "MSINFO")->number, 42u);
        QCOMPARE(lookup.read(key, "Binary")->type, int(MachineValue::Binary));
        QCOMPARE(lookup.read(key, "Expand")->type, 2);
        QCOMPARE(lookup.read(key, "Marked")->text, "dword:1");
        QCOMPARE(lookup.read(key, "Quoted")->text, "\"/opt/my tool/prog\" \"--x y\"");
        QCOMPARE(lookup.read(key, "BadDword")->text, "dword:xyz");
        QVERIFY(!lookup.read(key, "Orphan"));
        QVERIFY(!lookup.read(key, "Missing"));
    }

    void builtInToolFromSearchPath()
    {
        QTemporaryDir dir;
        const QString bin1 = dir.path() + "/bin one", bin2 = dir.path() + "/bin2";
        QVERIFY(QDir().mkpath(bin1) && QDir().mkpath(bin2));
        // hardinfo is in the later folder yet wins over gnome-system-monitor in the first.
        // kinfocenter lacks the executable bit and is passed over.
        QVERIFY(test::writeExecutable(bin1 + "/gnome-system-monitor", "#!/bin/sh\n"));
        QVERIFY(test::writeExecutable(bin2 + "/hardinfo", "#!/bin/sh\n"));
        QVERIFY(test::writeFile(bin1 + "/kinfocenter", "not executable\n"));
        const QString path = bin1 + ":" + bin2;

        // Earlier candidates win over earlier folders; the path is quoted for the split.
        const platform::IniMachineLookup lookup(dir.path() + "/absent.ini", path);
        const auto command = lookup.read(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue);
        QVERIFY(command);
        // The folder "bin one" contains a space, so the built command must quote it for
        // splitExecLine to return the path as one part.
        QCOMPARE(platform::splitExecLine(command->text), QStringList{bin2 + "/hardinfo"});

        QFile::remove(bin2 + "/hardinfo");
        // A new lookup built after removing hardinfo returns the next candidate,
        // gnome-system-monitor.
        const platform::IniMachineLookup second(dir.path() + "/absent.ini", path);
        QCOMPARE(platform::splitExecLine(second.read(platform::kSystemToolCommandKey, "PATH")->text),
                 QStringList{bin1 + "/gnome-system-monitor"});

        // The file's own value wins over the built-in one.
        QVERIFY(test::writeFile(dir.path() + "/machine.ini",
                                "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\nPATH=mine\n"));
        const platform::IniMachineLookup fromFile(dir.path() + "/machine.ini", path);
        QCOMPARE(fromFile.read(platform::kSystemToolCommandKey, "PATH")->text, "mine");

        // A missing ini file together with a search path naming an absent folder gives no command
        // value.
        const platform::IniMachineLookup nothing(dir.path() + "/absent.ini", dir.path() + "/empty");
        QVERIFY(!nothing.read(platform::kSystemToolCommandKey, "PATH"));
    }

    void unreadableFileCountsAsMissing()
    {
        // Root can read a file whose permissions are all cleared, so this check could not hold.
        if (::geteuid() == 0)
            QSKIP("Running as root: file permissions do not keep the file from being read");
        QTemporaryDir dir;
        const QString ini = dir.path() + "/machine.ini";
        QVERIFY(test::writeFile(ini, "[SOFTWARE\\Microsoft\\Shared Tools Location]\nMSINFO=/opt\n"));
        QFile::setPermissions(ini, QFileDevice::Permissions{});
        // With every permission removed the file cannot be read, and the lookup returns no value,
        // just as for an absent file.
        const platform::IniMachineLookup lookup(ini, QString());
        QVERIFY(!lookup.read(platform::kSystemToolFolderKey, "MSINFO"));
    }
};

QTEST_GUILESS_MAIN(TestSystemInfoTool)
#include "test_system_info_tool.moc"
