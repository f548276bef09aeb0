/*
 * Widget tests for the About and System Info windows, each opened modal over a fresh owner that
 * init makes and cleanup deletes. The System Info window reads cpuinfo, meminfo and os-release
 * from a temporary folder it is given, so its rows can be checked against known figures and
 * followed as those files change. newAbout gives each About window the test's WatchingBoxes, reset
 * for it, and the shared machine lookup. The tests check how each window closes, when the owner is
 * enabled again, and what the System Info button leads to.
 */
#include "MemoryMachineLookup.h"
#include "ScriptedProgramLauncher.h"
#include "TestFiles.h"
#include "platform/MessageBoxes.h"
#include "sysinfo/MemoryText.h"
#include "windows/sysinfo/AboutWindow.h"
#include "windows/sysinfo/SystemInfoWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;

namespace {
QString labelText(QWidget* window, const char* name)
{
    // A missing label yields a marker naming it, so a comparison fails with a readable value
    // instead of a crash.
    auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Records, for every box, whether the owner was enabled and the About window still there.
class WatchingBoxes : public platform::MessageBoxes
{
public:
    QWidget* owner = nullptr;
    QPointer<QWidget> about;
    QStringList texts;
    QStringList titles;
    bool ownerEnabled = false;
    bool aboutVisible = false;

    platform::MsgAnswer show(const QString& text, const QString& title, platform::MsgIcon,
                             platform::MsgButtons) override
    {
        texts.append(text);
        titles.append(title);
        // Sampled at the moment the box is shown; owner must be set before, as newAbout does.
        ownerEnabled = owner->isEnabled();
        // The QPointer is null once the About window is destroyed, so a deleted window reads as
        // not visible.
        aboutVisible = about && about->isVisible();
        return platform::MsgAnswer::Ok;
    }
};

// The four ways a close can reach a dialog; press() carries out each one.
enum class Way
{
    OkClick,
    Enter,
    KeypadEnter,
    Escape
};
} // namespace

Q_DECLARE_METATYPE(Way)

class TestSysInfoWindows : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh, shown owner for every test, so a window left modal by one test cannot keep the
        // next test's owner disabled.
        owner_ = new QWidget;
        owner_->setWindowTitle("owner");
        owner_->resize(300, 200);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_));
    }
    void cleanup()
    {
        delete owner_;
        QTest::qWait(10); // let deferred deletions run
    }

    void closeWays_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("OK") << Way::OkClick;
        QTest::newRow("Enter") << Way::Enter;
        QTest::newRow("keypad Enter") << Way::KeypadEnter;
        QTest::newRow("Esc") << Way::Escape;
    }

    // Uses closeWays_data's rows, so the test runs once for each Way.
    void systemInfoCloses_data() { closeWays_data(); }
    void systemInfoCloses()
    {
        QFETCH(Way, way);
        QPointer<windows::SystemInfoWindow> window = new windows::SystemInfoWindow(owner_);
        window->open();
        // Opened modal to its owner, which stays disabled until the window closes.
        QVERIFY(!owner_->isEnabled());
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        press(window, window->okButton(), way);
        QVERIFY(owner_->isEnabled());
        // QTRY because the deletion is deferred; the QPointer turns null only when the window is
        // destroyed.
        QTRY_VERIFY(window.isNull());
    }

    void systemInfoClosesWhenAnotherWindowIsActivated()
    {
        QPointer<windows::SystemInfoWindow> window = new windows::SystemInfoWindow(owner_);
        window->open();
        // The window itself, not its owner: a window counts as active while its owner is.
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        QWidget other;
        other.setWindowTitle("other");
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Closing on deactivation must also give the owner back.
        QTRY_VERIFY(window.isNull());
        QVERIFY(owner_->isEnabled());
    }

    void systemInfoRows()
    {
        QTemporaryDir proc;
        QVERIFY(test::writeFile(proc.path() + "/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU\n"));
        // Figures are in kB and multiplied by 1024: a total of 1048576 kB gives 1073741824 bytes
        // for Label13, an available 262144 kB gives 268435456 for Label14, and Label15 expects the
        // difference, 805306368.
        QVERIFY(test::writeFile(proc.path() + "/meminfo", test::meminfo(1048576, 1, 262144)));
        QVERIFY(test::writeFile(proc.path() + "/os-release", "PRETTY_NAME=\"Test OS 1\"\n"));
        // The window reads cpuinfo and meminfo from the folder and the os-release file from the
        // path given.
        QPointer<windows::SystemInfoWindow> window =
            new windows::SystemInfoWindow(owner_, {proc.path(), proc.path() + "/os-release"});
        window->open();
        QTRY_COMPARE(QApplication::activeWindow(), window.data());

        // PRETTY_NAME from os-release comes first, followed by ", Linux ".
        QVERIFY(labelText(window, "Label8").startsWith("Test OS 1, Linux "));
        QVERIFY(!labelText(window, "Label9").isEmpty());
        QVERIFY(!labelText(window, "Label10").isEmpty());
        QCOMPARE(labelText(window, "Label11"), "Test CPU");
        QVERIFY(labelText(window, "Label12").toInt() >= 1);
        const QLocale locale = QLocale::system();
        QCOMPARE(labelText(window, "Label13"), sysinfo::memoryBytesText(1073741824, locale));
        QCOMPARE(labelText(window, "Label14"), sysinfo::memoryBytesText(268435456, locale));
        QCOMPARE(labelText(window, "Label15"), sysinfo::memoryBytesText(805306368, locale));
        QCOMPARE(labelText(window, "Label6"), "Whole RAM:");
        // The label text is compared exactly, including the acute accent U+00B4.
        QCOMPARE(labelText(window, "Label5"), QString::fromUtf8("Numbers of CPU\u00b4s:"));

        // The memory rows follow the figures; the text rows keep what activation read.
        QVERIFY(test::writeFile(proc.path() + "/cpuinfo", "processor\t: 0\nmodel name\t: Changed CPU\n"));
        // Available is doubled to 524288 kB, so Label14 becomes 536870912 and Label15 becomes
        // 1073741824 − 536870912 = 536870912. The 500 ms wait shows that the memory rows refresh
        // while the window is open; the changed CPU name does not reach Label11.
        QVERIFY(test::writeFile(proc.path() + "/meminfo", test::meminfo(1048576, 1, 524288)));
        QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "Label14"), sysinfo::memoryBytesText(536870912, locale),
                                  500);
        QCOMPARE(labelText(window, "Label15"), sysinfo::memoryBytesText(536870912, locale));
        QCOMPARE(labelText(window, "Label11"), "Test CPU");

        // Figures that cannot be read show as unavailable, and the window carries on.
        QVERIFY(test::writeFile(proc.path() + "/meminfo", "garbage\n"));
        // Unreadable meminfo turns the total into "unavailable", and the window can still be
        // closed normally.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "Label13"), "unavailable", 500);
        window->okButton()->click();
        QTRY_VERIFY(window.isNull());
    }

    // A value wider than its row ends at a whole character with an ellipsis, inside the frame;
    // the tooltip holds all of it.
    void longSystemValueIsCutAtACharacter()
    {
        QTemporaryDir proc;
        QVERIFY(test::writeFile(proc.path() + "/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU\n"));
        QVERIFY(test::writeFile(proc.path() + "/meminfo", test::meminfo(1048576, 1, 262144)));
        // 8 + 20 × 11 + 3 = 231 characters, far wider than the row.
        const QString name = "Test OS " + QString("Wide Words ").repeated(20) + "End";
        QVERIFY(test::writeFile(proc.path() + "/os-release", "PRETTY_NAME=\"" + name.toUtf8() + "\"\n"));
        QPointer<windows::SystemInfoWindow> window =
            new windows::SystemInfoWindow(owner_, {proc.path(), proc.path() + "/os-release"});
        window->open();
        QTRY_COMPARE(QApplication::activeWindow(), window.data());

        auto* label = window->findChild<QLabel*>("Label8");
        const QString whole = label->toolTip();
        QVERIFY(whole.startsWith(name + ", Linux "));
        const QString shown = label->text();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The text before the ellipsis is a prefix of the full value, so the cut falls between
        // whole characters.
        QVERIFY(whole.startsWith(shown.chopped(1)));
        // The shortened text, ellipsis included, fits inside the label's contents rectangle.
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        QCOMPARE(labelText(window, "Label11"), "Test CPU");
        window->okButton()->click();
        QTRY_VERIFY(window.isNull());
    }

    void aboutCloses_data() { closeWays_data(); }
    void aboutCloses()
    {
        QFETCH(Way, way);
        platform::ScriptedProgramLauncher launcher;
        QPointer<windows::AboutWindow> about = newAbout(launcher);
        about->open();
        QVERIFY(!owner_->isEnabled());
        QVERIFY(QTest::qWaitForWindowExposed(about));
        press(about, about->okButton(), way);
        QVERIFY(owner_->isEnabled());
        QTRY_VERIFY(about.isNull());
        // Closing alone starts no tool and shows no box.
        QVERIFY(launcher.starts().isEmpty());
        QVERIFY(boxes_.texts.isEmpty());
    }

    void aboutRefusesTheWindowManagersClose()
    {
        platform::ScriptedProgramLauncher launcher;
        QPointer<windows::AboutWindow> about = newAbout(launcher);
        about->open();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // There is no close button in the frame, close() is refused, and Alt+F4 leaves the window
        // open and the owner disabled; only OK ends it.
        QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!about->close());
        QTest::keyClick(about, Qt::Key_F4, Qt::AltModifier);
        // A short wait gives a close triggered by the key a chance to happen before the check.
        QTest::qWait(20);
        QVERIFY(about && about->isVisible());
        QVERIFY(!owner_->isEnabled());
        about->okButton()->click();
        QTRY_VERIFY(about.isNull());
    }

    void aboutSystemInfoUnavailable()
    {
        platform::ScriptedProgramLauncher launcher;
        QPointer<windows::AboutWindow> about = newAbout(launcher);
        // Given to the boxes so show() can tell whether the About window is still visible when the
        // box appears.
        boxes_.about = about;
        about->open();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        about->sysInfoButton()->click();
        QCOMPARE(boxes_.texts, QStringList{"System Information Is Unavailable At This Time"});
        QCOMPARE(boxes_.titles, QStringList{"Kaltun Tunefold 1.6"});
        // When the box appears, the owner is already enabled again while the About window is still
        // visible.
        QVERIFY(boxes_.ownerEnabled);
        QVERIFY(boxes_.aboutVisible);
        // After the box the About window closes by itself.
        QTRY_VERIFY(about.isNull());
        QVERIFY(owner_->isEnabled());
    }

    void aboutStartsSystemInfo()
    {
        lookup_.set(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue,
                    {platform::MachineValue::Text, "monitor --tab", 0});
        platform::ScriptedProgramLauncher launcher;
        QPointer<windows::AboutWindow> about = newAbout(launcher);
        about->open();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // Enter presses the button that has the focus.
        about->sysInfoButton()->setFocus();
        QTest::keyClick(about, Qt::Key_Return);
        // Enter on the focused System Info button starts the command once.
        QCOMPARE(launcher.starts().size(), 1);
        QCOMPARE(launcher.starts().first().program, "monitor");
        QCOMPARE(launcher.starts().first().arguments, QStringList{"--tab"});
        QVERIFY(boxes_.texts.isEmpty());
        QTRY_VERIFY(about.isNull());
        QVERIFY(owner_->isEnabled());
        // lookup_ is shared by later tests, so the command is cleared for them.
        lookup_ = {};
    }

    void aboutColourCycleStartsAfreshAtEveryOpening()
    {
        platform::ScriptedProgramLauncher launcher;
        for (int opening = 0; opening < 2; ++opening) {
            QPointer<windows::AboutWindow> about = newAbout(launcher);
            about->open();
            auto* version = about->findChild<QLabel*>("lblVersion");
            QVERIFY(version);
            QCOMPARE(version->text(), "Version 1.6");
            // Each opening begins from the cycle's first colour, with the step timer running and
            // the hold timer idle.
            QCOMPARE(version->palette().color(QPalette::WindowText), QColor(0, 0, 128));
            QVERIFY(about->colourCycle().stepTimer().isActive());
            QVERIFY(!about->colourCycle().holdTimer().isActive());
            // Each 1000 ms wait covers one 300 ms step with room to spare.
            QTRY_COMPARE_WITH_TIMEOUT(version->palette().color(QPalette::WindowText), QColor(255, 255, 0),
                                      1000);
            QTRY_COMPARE_WITH_TIMEOUT(version->palette().color(QPalette::WindowText), QColor(255, 0, 0),
                                      1000);
            about->okButton()->click();
            QTRY_VERIFY(about.isNull());
        }
    }

private:
    windows::AboutWindow* newAbout(platform::ProgramLauncher& launcher)
    {
        // Fresh boxes for each window, so texts from an earlier window do not carry over, with
        // owner set before any box can be shown.
        boxes_ = {};
        boxes_.owner = owner_;
        return new windows::AboutWindow(owner_, boxes_, lookup_, launcher);
    }

    static void press(QWidget* window, QPushButton* ok, Way way)
    {
        switch (way) {
        case Way::OkClick:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case Way::Enter:
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Way::KeypadEnter:
            // Keypad Enter is sent with KeypadModifier, as a real keypad key arrives, so it is
            // handled apart from Return.
            QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Way::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        }
    }

    QWidget* owner_ = nullptr;
    // Kept as a member so every About window made by newAbout reports into the same object the
    // test reads.
    WatchingBoxes boxes_;
    platform::MemoryMachineLookup lookup_;
};

QTEST_MAIN(TestSysInfoWindows)
#include "test_sysinfo_windows.moc"
