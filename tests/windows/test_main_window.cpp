/*
 * Tests MainWindow against an Engine built on the scripted services of ScriptedServices with a
 * silent audio output. The cases check the layout, captions and object names of buttons, menus and
 * labels, and the menu shortcuts. They check how the status band follows state::MainControls in
 * both directions, the clock, and playing by double-click and Enter on the list. Further cases
 * cover showEntry's selection and scrolling, bringing the window to the front with a child window
 * open, the project keys and their dialogs, and that closing emits stopRequested. Each case makes
 * its own Engine and MainWindow. The scripted dialog and message boxes are shared members, so
 * cases that inspect them clear them or count from a baseline.
 */
#include "ScriptedServices.h"
#include "widgets/Label3D.h"
#include "windows/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;

class TestMainWindow : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        QCOMPARE(w.windowTitle(), QString("Kaltun Tunefold 1.6"));
        // Geometries are fixed pixel rectangles; a change to the layout has to move these numbers
        // with it.
        QCOMPARE(w.listView()->geometry(), QRect(10, 58, 529, 180));
        // captions is indexed by commandIndex, so its order must match that index for every
        // command in kAllCommands.
        const char* captions[] = {"Add", "Play", "Pause", "Stop", "Encode", "Decode"};
        for (state::Command command : state::kAllCommands) {
            const int i = static_cast<int>(state::commandIndex(command));
            QCOMPARE(w.button(command)->text(), QString(captions[i]));
            // Buttons are 75 wide on a 90-pixel pitch from x 12: the command with index 2 sits at
            // 12 + 2 * 90 = 192.
            QCOMPARE(w.button(command)->geometry(), QRect(12 + i * 90, 248, 75, 27));
        }
        QVERIFY(!w.projectHeader()->isEnabled());
        // The header text is the caption followed by at least 112 spaces.
        QVERIFY(w.projectHeader()->text().startsWith("Project files:" + QString(112, ' ')));
        // Position bar and progress bar share one rectangle, and both start hidden.
        QCOMPARE(w.positionBar()->geometry(), w.progressBar()->geometry());
        QVERIFY(w.positionBar()->isHidden());
        QVERIFY(w.progressBar()->isHidden());
        QVERIFY(w.statusLabel()->isHidden());
        QCOMPARE(w.bannerLabel()->caption(), QString("Kaltun Tunefold"));
        QCOMPARE(w.bannerLabel()->alignment(), widgets::Label3D::TextAlignment::Center);
        QCOMPARE(w.clockLabel()->alignment(), widgets::Label3D::TextAlignment::Right);
        QVERIFY(!engine.state().playback.paused);
    }

    void menusWithAccessKeysAndSeparators()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        QStringList menus;
        for (QAction* a : w.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "E&dit", "Hel&p"}));
        QStringList file;
        // Separators are recorded as "-" so their places are compared along with the captions.
        for (QAction* a : w.menuBar()->actions()[0]->menu()->actions())
            file << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(file, (QStringList{"Ne&w Project", "Open Pro&ject...", "Sa&ve Project...", "-", "&Add",
                                    "&Encode", "Dec&ode", "&Play", "-", "&System Information", "-", "E&nd"}));
        QStringList edit;
        for (QAction* a : w.menuBar()->actions()[1]->menu()->actions())
            edit << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(edit, (QStringList{"&Undo", "&Redo", "-", "&Mp3 Information", "Confi&guration"}));
        QStringList help;
        for (QAction* a : w.menuBar()->actions()[2]->menu()->actions())
            help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"He&lp", "-", "Kaltun", "-", "A&bout..."}));
        // Each entry shows the key that runs its command, and only those keys are shown.
        const std::pair<MenuAction, QKeySequence> keys[] = {
            {MenuAction::NewProject, QKeySequence(Qt::CTRL | Qt::Key_N)},
            {MenuAction::OpenProject, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {MenuAction::SaveProject, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {MenuAction::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {MenuAction::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)},
            {MenuAction::Help, QKeySequence(Qt::Key_F1)},
        };
        // Counting every action that has a shortcut and matching the count to the table shows no
        // other entry has one; the loop after it checks each key. The cast assumes MenuAction
        // values run from 0 to kMenuActionCount - 1.
        int withKeys = 0;
        for (std::size_t i = 0; i < kMenuActionCount; ++i)
            withKeys += !w.action(static_cast<MenuAction>(i))->shortcut().isEmpty();
        QCOMPARE(withKeys, int(std::size(keys)));
        for (const auto& [entry, key] : keys)
            QCOMPARE(w.action(entry)->shortcut(), key);
    }

    // The object names are what the accessibility tree and the tests outside the program know
    // the controls by: they stay as they have always been.
    void controlsKeepTheirObjectNames()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        QCOMPARE(w.objectName(), QString("Tavrel2"));
        const std::pair<state::Command, const char*> buttons[] = {
            {state::Command::Add, "Command2"},    {state::Command::Play, "Command3"},
            {state::Command::Pause, "Command4"},  {state::Command::Stop, "Command5"},
            {state::Command::Encode, "Command6"}, {state::Command::Decode, "Command7"},
        };
        for (const auto& [command, name] : buttons)
            QCOMPARE(w.button(command)->objectName(), QString(name));
        const std::pair<MenuAction, const char*> actions[] = {
            {MenuAction::NewProject, "Projekt_neu"},
            {MenuAction::OpenProject, "Projekt_oeffnen"},
            {MenuAction::SaveProject, "Projekt_speichern"},
            {MenuAction::Undo, "Rueckgaengig"},
            {MenuAction::Redo, "Wiederherstellen"},
            {MenuAction::Add, "Hinzufuegen"},
            {MenuAction::Encode, "Codieren"},
            {MenuAction::Decode, "Decodieren"},
            {MenuAction::Play, "Abspielen"},
            {MenuAction::SystemInformation, "System_Informationen"},
            {MenuAction::End, "beenden"},
            {MenuAction::Mp3Information, "Datei_Info"},
            {MenuAction::Configuration, "Einstellungen"},
            {MenuAction::Help, "Hilfe"},
            {MenuAction::HomePage, "Kaltun_Homepage"},
            {MenuAction::ProductsPage, "Kaltun_Produkte"},
            {MenuAction::About, "Ueber"},
        };
        for (const auto& [entry, name] : actions)
            QCOMPARE(w.action(entry)->objectName(), QString(name));
        const std::pair<QObject*, const char*> others[] = {
            {w.projectHeader(), "Command1"},   {w.listView(), "List2"},     {w.positionBar(), "HScroll1"},
            {w.progressBar(), "ProgressBar1"}, {w.statusLabel(), "Label3"}, {w.bannerLabel(), "Label3D1"},
            {w.clockLabel(), "Label3D2"},
        };
        for (const auto& [control, name] : others)
            QCOMPARE(control->objectName(), QString(name));
        QStringList menus;
        for (QAction* a : w.menuBar()->actions())
            menus << a->menu()->objectName();
        QCOMPARE(menus, (QStringList{"Datei_Menue", "Bearbeiten_Menue", "Hilfe_Menue"}));
        // These two are only looked up by name: they must exist as children under exactly these
        // names.
        QVERIFY(w.findChild<QListWidget*>("List1"));
        QVERIFY(w.menuBar()->findChild<QMenu*>("Kaltun"));
    }

    void clockKeepsOffTheRightEdge()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        const QRect clockRect = w.clockLabel()->geometry();
        QCOMPARE(clockRect.right(), 546); // 8205 twips
        QCOMPARE(w.width(), 549);         // the window's inner width
        // With a width of 549 the last pixel column is 548, so right() at 546 leaves a gap of 2,
        // the least allowed.
        QVERIFY(w.width() - 1 - clockRect.right() >= 2);
    }

    void statusBandMirrorsTheModel()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        state::MainControls& c = engine.controls();
        // Setting the maximum first keeps 35000 inside the bar's range when the value arrives.
        c.setPositionMax(40000); // more than 32767
        c.setPosition(35000);
        QCOMPARE(w.positionBar()->value(), 35000);
        QVERIFY(!w.positionBar()->isHidden()); // a change of the value shows bar and label
        QVERIFY(!w.statusLabel()->isHidden());
        c.setStatusText("12 % encoded");
        QCOMPARE(w.statusLabel()->text(), QString("12 % encoded"));
        // Hidden, the label holds no text that assistive technology could still read; shown
        // again, it shows the model's.
        c.setStatusTextVisible(false);
        QVERIFY(w.statusLabel()->isHidden());
        QCOMPARE(w.statusLabel()->text(), QString());
        c.setStatusTextVisible(true);
        QCOMPARE(w.statusLabel()->text(), QString("12 % encoded"));
        c.setButtonEnabled(state::Command::Encode, false);
        c.setListEnabled(false);
        QVERIFY(!w.button(state::Command::Encode)->isEnabled());
        QVERIFY(!w.listView()->isEnabled());
        w.positionBar()->setValue(10); // the user drags the bar: only the display follows
        // The value set on the bar is written back into the model's position.
        QCOMPARE(c.position(), 10);
    }

    void clockShowsTheTimeAndMovesOn()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        const QString first = w.clockLabel()->caption();
        QVERIFY(!first.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(w.clockLabel()->caption() != first, 2500);
    }

    // Rows: a double-click on the entry or on the empty area below it plays; with the list
    // disabled, nothing plays.
    void doubleClickAnywhereOnTheListPlays_data()
    {
        QTest::addColumn<bool>("onEntry");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<bool>("plays");
        QTest::newRow("on the entry") << true << true << true;
        QTest::newRow("on the empty area") << false << true << true;
        QTest::newRow("disabled list") << false << false << false;
    }
    void doubleClickAnywhereOnTheListPlays()
    {
        QFETCH(bool, onEntry);
        QFETCH(bool, listEnabled);
        QFETCH(bool, plays);
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Play starts and fails quietly.
        engine.projectList().append(QStringLiteral("/nonexistent/missing.wav"));
        engine.projectList().setCurrentIndex(0);
        engine.controls().setListEnabled(listEnabled);
        QWidget* viewport = w.listView()->viewport();
        const QPoint at = onEntry ? w.listView()->visualRect(engine.projectList().index(0)).center()
                                  : QPoint(viewport->width() / 2, viewport->height() - 10);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        // The missing WAV still leaves playback at WavOnWaveDevice, so the state shows whether
        // play was asked for.
        QCOMPARE(engine.state().playback.playing,
                 plays ? state::Playing::WavOnWaveDevice : state::Playing::Nothing);
    }

    // Enter on the list plays its current entry, as a double-click does; Delete still removes.
    void enterOnTheListPlays()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        engine.projectList().appendMany({"/nonexistent/missing.wav", "/nonexistent/other.wav"});
        engine.projectList().setCurrentIndex(0); // Play starts and fails quietly
        w.listView()->setFocus();
        QTest::keyClick(w.listView(), Qt::Key_Return);
        QCOMPARE(engine.state().playback.playing, state::Playing::WavOnWaveDevice);
        // Stopping between presses resets playback to Nothing, so each key is judged on its own.
        w.stop();
        QTest::keyClick(w.listView(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(engine.state().playback.playing, state::Playing::WavOnWaveDevice);
        w.stop();
        // Return with Alt must not play, so the state stays Nothing from the stop before it.
        QTest::keyClick(w.listView(), Qt::Key_Return, Qt::AltModifier); // not Enter alone
        QCOMPARE(engine.state().playback.playing, state::Playing::Nothing);
        // Row 1 is selected so Delete has something to remove; two entries become one.
        engine.projectList().setSelected(1, true);
        QTest::keyClick(w.listView(), Qt::Key_Delete);
        QCOMPARE(engine.projectList().count(), 1);
    }

    // Files handed over by a second start: the first of them becomes the one selected entry and
    // is scrolled into view; while a run walks the list, its selection stays and the entry is
    // only scrolled to.
    void showEntrySelectsAndScrollsToIt()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        project::ProjectList& list = engine.projectList();
        QStringList entries;
        // 80 rows are more than the 180-pixel-high list shows, so row 70 starts out of view.
        for (int i = 0; i < 80; ++i)
            entries << QStringLiteral("/music/take %1.wav").arg(i);
        list.appendMany(entries);
        list.setSelected(2, true);
        list.setCurrentIndex(2);
        // inView needs the whole row rectangle inside the viewport, not just part of it.
        const auto inView = [&](int row) {
            return w.listView()->viewport()->rect().contains(w.listView()->visualRect(list.index(row)));
        };
        QVERIFY(!inView(70));
        w.showEntry(70);
        QCOMPARE(list.selectedIndexes(), QList<int>{70});
        QCOMPARE(list.currentIndex(), 70);
        QVERIFY(inView(70));

        // A non-zero activeRuns stands for a run walking the list: showEntry then scrolls but
        // leaves the selection as it is.
        engine.state().activeRuns = 1;
        w.showEntry(5);
        QCOMPARE(list.selectedIndexes(), QList<int>{70});
        QVERIFY(inView(5));
        engine.state().activeRuns = 0;
        // Rows run from 0 to 79, so 80 is one past the end and is ignored.
        w.showEntry(80); // no such entry: nothing changes
        QCOMPARE(list.selectedIndexes(), QList<int>{70});
    }

    // Brought to the front (a second start), the window comes out of hiding; an open child
    // window comes with it and keeps the keyboard, so Escape still reaches it.
    void bringToFrontLeavesTheKeyboardToAnOpenChild()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.hide(); // as behind the tray icon
        w.bringToFront();
        QVERIFY(w.isVisible());

        w.action(MenuAction::Configuration)->trigger();
        QWidget* settingsWindow = nullptr;
        // The child window is found among the top-level widgets by object name, since triggering
        // the action hands back no pointer to it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Einst" && top->isVisible())
                settingsWindow = top;
        QVERIFY(settingsWindow);
        // The QPointer turns null when the window is destroyed, which is how its closing by Escape
        // is seen.
        QPointer<QWidget> open(settingsWindow);
        QApplication::setActiveWindow(&w); // the hand-over's restore activates the main window
        w.bringToFront();
        // QTRY_COMPARE waits because the activation change arrives through the event loop.
        QTRY_COMPARE(QApplication::activeWindow(), settingsWindow);
        // The main window stays disabled while the child is open and is enabled again once it
        // closes.
        QVERIFY(!w.isEnabled());
        QTest::keyClick(settingsWindow, Qt::Key_Escape);
        QTRY_VERIFY(open.isNull());
        QVERIFY(w.isEnabled());
    }

    void enterPressesTheFocusedButton()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.button(state::Command::Stop)->setFocus();
        QSignalSpy stops(w.button(state::Command::Stop), &QPushButton::clicked);
        QTest::keyClick(w.button(state::Command::Stop), Qt::Key_Return);
        QTest::keyClick(w.button(state::Command::Stop), Qt::Key_Enter, Qt::KeypadModifier);
        // Return and keypad Enter must each click the focused button once.
        QCOMPARE(stops.count(), 2);
    }

    void projectKeysAskAndOpenTheirDialogs()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.listView()->setFocus();
        // messages and dialog belong to the shared fixture, so messages is cleared and dialog
        // requests are counted from before. Earlier cases then cannot shift the counts.
        messages.clear();
        const qsizetype before = dialog.requests().size();
        // One answer is queued for the single question, the one from Ctrl+N; Ctrl+O and Ctrl+S
        // each add one file dialog request, two in all.
        messages.queueAnswer(platform::MsgAnswer::No);
        QTest::keyClick(w.listView(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(w.listView(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(w.listView(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].title, QString("Create new project"));
        QCOMPARE(dialog.requests().size(), before + 2);
        QCOMPARE(dialog.requests()[before].title, QString("Open Kaltun project..."));
        QCOMPARE(dialog.requests()[before].kind, platform::FileDialogRequest::Kind::Open);
        QCOMPARE(dialog.requests()[before + 1].title, QString("Save Kaltun project..."));
        QCOMPARE(dialog.requests()[before + 1].kind, platform::FileDialogRequest::Kind::Save);

        // Inert while a child window is open, even where the main window keeps the keyboard.
        w.action(MenuAction::Configuration)->trigger();
        QVERIFY(!w.isEnabled());
        QApplication::setActiveWindow(&w);
        // The keys go to the disabled main window itself, and neither count may move.
        for (Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_S})
            QTest::keyClick(&w, key, Qt::ControlModifier);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(dialog.requests().size(), before + 2);
        // Clicking that child's Command2 button closes it. The main window is enabled again, and
        // messages is cleared for the cases after.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Einst")
                top->findChild<QPushButton*>("Command2")->click();
        QVERIFY(w.isEnabled());
        messages.clear();
    }

    void closingRunsStopFirst()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        auto* w = new MainWindow(engine);
        w->show();
        QSignalSpy stops(w, &MainWindow::stopRequested);
        QSignalSpy quits(qApp, &QCoreApplication::aboutToQuit);
        // close() must succeed and emit stopRequested exactly once on the way.
        QVERIFY(w->close());
        QCOMPARE(stops.count(), 1);
        // The window was made with new and no parent, so it is deleted here after the checks.
        delete w;
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
