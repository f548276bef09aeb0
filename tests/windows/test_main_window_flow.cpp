// The main window end to end: files added through the dialog, encoded, decoded, played and
// refused by the tag editor while playing, with the real components.
#include "EncodingSettingsKeys.h"
#include "Mp3Fixture.h"
#include "ScriptedServices.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "widgets/Label3D.h"
#include "windows/main/MainWindow.h"
#include "windows/main/ToolbarButtons.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;

class TestMainWindowFlow : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT

    static void selectAll(MainWindow& w)
    {
        for (int i = 0; i < w.engine().projectList().count(); ++i)
            w.engine().projectList().setSelected(i, true);
        w.engine().projectList().setCurrentIndex(0);
    }

private slots:
    // A project handed over while a run encodes waits for the run's end and opens then, as the
    // user would have opened it; it does not take the list from under the run. (First: a later
    // test's closing of the window ends the runs' waits.)
    void projectHandedOverDuringARunOpensAtItsEnd()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
        QVERIFY(test::writeSineWav(a, 44100, 2, 1.0) && test::writeSineWav(b, 44100, 2, 1.0));
        const QString project = dir.filePath("later.klt");
        QVERIFY(test::writeFile(project, "/music/from the project.mp3\r\n"));
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        engine.projectList().appendMany({a, b});
        selectAll(w);
        int handedOver = 0;
        QStringList duringRun;
        connect(&engine.encodingRun(), &conversion::ConversionRun::fileEnded, this, [&] {
            if (handedOver++ == 0) {
                QCOMPARE(engine.openGivenFiles({project}), -1);
                duringRun = engine.projectList().entries();
            }
        });
        messages.clear();
        engine.encode(); // returns when the run is over
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.shown().value(0).text));
        QCOMPARE(duringRun, (QStringList{a, b}));
        QVERIFY(QFile::exists(dir.filePath("b.mp3"))); // the run went on with its list
        QCOMPARE(engine.projectList().entries(), QStringList{"/music/from the project.mp3"});
    }

    void addEncodeDecodePlay()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("tone a.wav"), b = dir.filePath("tone 'b'.wav");
        QVERIFY(test::writeSineWav(a, 44100, 2, 1.5, 440));
        QVERIFY(test::writeSineWav(b, 22050, 1, 1.0, 880));

        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        dialog.queueAnswer({a, b});
        QTest::mouseClick(w.button(state::Command::Add), Qt::LeftButton);
        QCOMPARE(engine.projectList().entries(), (QStringList{a, b}));

        selectAll(w);
        QTest::mouseClick(w.button(state::Command::Encode), Qt::LeftButton); // returns when the run is over
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.shown().value(0).text));
        const QString mp3a = dir.filePath("tone a.mp3"), mp3b = dir.filePath("tone 'b'.mp3");
        QVERIFY(QFile::exists(mp3a));
        QVERIFY(QFile::exists(mp3b));
        QVERIFY(w.listView()->isEnabled());
        for (state::Command command : state::kAllCommands)
            QVERIFY(w.button(command)->isEnabled());
        QCOMPARE(test::storedEncoding(settings, conversion::EncodingSettings::applicationName(),
                                      test::kBitrateKey),
                 QString("9"));

        // Decode the MP3 files (into their own folder, so the WAV inputs stay as they are).
        QTemporaryDir out;
        const QString c = out.filePath("c.mp3");
        QVERIFY(QFile::copy(mp3a, c));
        engine.projectList().clear();
        dialog.queueAnswer({c});
        w.action(MenuAction::Add)->trigger();
        selectAll(w);
        w.action(MenuAction::Decode)->trigger();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.shown().value(0).text));
        QVERIFY(QFile(out.filePath("c.wav")).size() > 44);

        // Play the MP3: the tag editor refuses while it plays; Stop ends it.
        QTest::mouseClick(w.button(state::Command::Play), Qt::LeftButton);
        QVERIFY(engine.state().playback.mp3Playing());
        w.action(MenuAction::Mp3Information)->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].icon, platform::MsgIcon::Warning);
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_VERIFY(!engine.state().playback.mp3Playing());
        QCOMPARE(engine.state().playback.playing, state::Playing::Nothing);
    }

    // "&Play" from the menu while "Dec&ode" works: every selected file is decoded, and the run
    // ends while the song still plays.
    void playFromTheMenuDuringDecoding()
    {
        QTemporaryDir dir;
        QStringList mp3s;
        for (const auto& [name, seconds] : {std::pair{"one", 6.0}, {"two", 1.0}, {"tune", 30.0}}) {
            mp3s << dir.filePath(QString::fromLatin1(name) + ".mp3");
            QVERIFY(
                test::writeSineMp3(mp3s.last(), test::Tone{seconds, 44100, 2}, test::Mp3Encoding().cbr(128)));
        }
        messages.clear();
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        dialog.queueAnswer(mp3s);
        w.action(MenuAction::Add)->trigger();
        engine.projectList().setSelected(0, true);
        engine.projectList().setSelected(1, true);
        engine.projectList().setCurrentIndex(0);
        bool playedDuringDecode = false;
        QTimer::singleShot(0, &w, [&] {
            engine.projectList().setCurrentIndex(2);
            w.action(MenuAction::Play)->trigger();
            playedDuringDecode = engine.state().playback.mp3Playing() && engine.decodingRun().isRunning();
        });
        w.action(MenuAction::Decode)->trigger();
        QVERIFY(playedDuringDecode);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(engine.decodingRun().lastFailure()));
        QVERIFY(QFile(dir.filePath("one.wav")).size() > 5 * 44100 * 4); // over 5 s of 16-bit stereo
        QVERIFY(QFile(dir.filePath("two.wav")).size() > 44100 * 2);
        QVERIFY(engine.state().playback.mp3Playing()); // the song plays on
        QVERIFY(w.listView()->isEnabled());
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
    }

    void closingDuringARunEndsItAndLeavesNoPartialFile()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath("long.wav");
        QVERIFY(test::writeSineWav(wav, 44100, 2, 240.0, 440));
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        dialog.queueAnswer({wav});
        w.action(MenuAction::Add)->trigger();
        selectAll(w);
        QTimer::singleShot(300, &w, [&w] { w.close(); }); // closing quits every event loop
        QElapsedTimer t;
        t.start();
        // Returns: the run's wait does not spin on.
        QTest::mouseClick(w.button(state::Command::Encode), Qt::LeftButton);
        QVERIFY(t.elapsed() < 20000);
        QVERIFY(!QFile::exists(dir.filePath("long.mp3")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"long.wav"});
        messages.clear();
    }

    void controlsAreReachableByName()
    {
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        // Each control is one object, however many pictures or copies of its text draw it.
        w.toolbar()->resetToolbar(); // undo and redo show too
        w.clockLabel()->setCaption(QStringLiteral("12:34:56"));
        QHash<QString, int> names;
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
            if (!node || depth > 12)
                return;
            ++names[node->text(QAccessible::Name)];
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(w.centralWidget()), 0); // the menus name their entries
        for (const char* name :
             {"Add", "Play", "Pause", "Stop", "Encode", "Decode", "Project files", "Create new project",
              "Open project", "Save project", "Add files", "Remove files from project", "MP3 Information",
              "Help", "Rückgängig", "Wiederherstellen", "Kaltun Tunefold", "12:34:56"})
            QVERIFY2(names.value(QString::fromUtf8(name)) == 1,
                     qPrintable(QString::fromUtf8(name) +
                                QStringLiteral(": %1 objects").arg(names.value(QString::fromUtf8(name)))));
        QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(w.bannerLabel());
        QCOMPARE(banner->role(), QAccessible::StaticText);
        QCOMPARE(banner->childCount(), 0);
    }
};

QTEST_MAIN(TestMainWindowFlow)
#include "test_main_window_flow.moc"
