// Outputs that cannot be written: a read-only folder, a full file system, an input removed
// while it is converted. The run shows its message with the file and the reason as its
// details, leaves no partial output, and an existing file of the output's name survives
// unchanged.
#include "Mp3Fixture.h"
#include "OpenedTagEditor.h"
#include "ScriptedServices.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"
#include "conversion/ConversionTexts.h"
#include "conversion/EncodingRun.h"
#include "state/MainControls.h"
#include "windows/main/MainWindow.h"
#include "windows/main/ToolbarButtons.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/statvfs.h>
#include <unistd.h>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;
using test::openedInfo;

namespace {

// Written under each output's name before a run; every check compares the output with it to prove
// the file survived.
const QByteArray kPrecious("an existing file of the output's name\n");

// A small tmpfs mounted for one test, unmounted when it goes.
class Tmpfs
{
public:
    // Mounts only when the effective user is root and the mount tool succeeds; otherwise mounted_
    // stays false and the tests that need it skip.
    explicit Tmpfs(const QString& dir) : dir_(dir)
    {
        mounted_ = ::geteuid() == 0 &&
                   tf::test::toolSucceeds("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", dir_});
    }
    // Each test declares its QTemporaryDir before its Tmpfs, so this runs first and unmounts
    // before the folder is removed.
    ~Tmpfs()
    {
        if (mounted_)
            tf::test::toolSucceeds("umount", {dir_});
    }
    bool mounted() const { return mounted_; }
    // Remounting read-only keeps the files readable but refuses every write, even for root.
    bool remountReadOnly() { return tf::test::toolSucceeds("mount", {"-o", "remount,ro", dir_}); }
    // Fills the file system up to about 'leave' free bytes.
    bool fill(qint64 leave)
    {
        struct statvfs s
        {
        };
        // If the file system cannot be queried, the fill reports failure.
        if (::statvfs(QFile::encodeName(dir_).constData(), &s) != 0)
            return false;
        // Free bytes as an unprivileged writer sees them. For example, 200 available blocks of
        // 4096 bytes is 819,200 bytes; with leave at 16,384 the filler is 802,816 bytes.
        const qint64 free = qint64(s.f_bavail) * qint64(s.f_frsize);
        // When no more than leave bytes are free, there is nothing to write, and that counts as
        // success.
        if (free <= leave)
            return true;
        // A single file named "filler" takes the space, and it shows in folder listings.
        return tf::test::writeFile(dir_ + "/filler", QByteArray(free - leave, 'f'));
    }

private:
    QString dir_;
    bool mounted_ = false;
};

} // namespace

class TestUnwritableOutputs : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT

    QTemporaryDir fixtures;
    QString wavFixture; // 3 s of stereo sine
    QString mp3Fixture; // 3 s of stereo sine as MP3 (its WAV is about 530 KB)

    // Runs encode (or Decode) over the single entry 'input' and checks the failure outcome.
    void runAndExpectFailure(const QString& input, bool encode,
                             const std::function<void(MainWindow&)>& during = {})
    {
        const QString dir = QFileInfo(input).absolutePath();
        // Swaps a four-character extension, so "song one.wav" becomes "song one.mp3" when
        // encoding.
        const QString output = input.left(input.size() - 4) + (encode ? ".mp3" : ".wav");
        // The folder listing and the input bytes before the run, compared afterwards to prove no
        // partial output was left and the input stayed as it was.
        const QStringList before = test::filesIn(dir);
        const QByteArray inputBytes = test::fileContents(input);

        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        // Only this run's messages are counted below.
        messages.clear();
        // The single entry is selected and current, so the command button acts on it.
        engine.projectList().replaceAll({input});
        engine.projectList().setSelected(0, true);
        engine.projectList().setCurrentIndex(0);
        if (during) {
            // Once the first progress has been reported, the file is being converted.
            auto fired = std::make_shared<bool>(false);
            connect(&engine.controls(), &state::MainControls::changed, &w, [&w, during, fired] {
                if (!*fired && w.engine().controls().progressVisible() &&
                    w.engine().controls().progressValue() > 0) {
                    *fired = true;
                    during(w);
                }
            });
        }
        // The checks below run right after the click, so they expect the run to have ended by
        // then.
        QTest::mouseClick(w.button(encode ? state::Command::Encode : state::Command::Decode), Qt::LeftButton);

        const QString failure =
            encode ? engine.encodingRun().lastFailure() : engine.decodingRun().lastFailure();
        qInfo("run ended with: %s", qPrintable(failure));
        // Exactly one message: the encoding or decoding failure.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text,
                 encode ? conversion::texts::kEncodingFailed : conversion::texts::kDecodingFailed);
        // The file and the reason, behind "Show Details...".
        QCOMPARE(messages.shown()[0].details, failure);
        // The details begin with the input path and a colon and carry a reason after it, for
        // example "/tmp/x/song one.wav: " followed by the reason.
        QVERIFY(failure.startsWith(input + QStringLiteral(": ")) && failure.size() > input.size() + 2);
        QCOMPARE(test::fileContents(output), kPrecious);
        if (!during) {
            QCOMPARE(test::filesIn(dir), before);
            QCOMPARE(test::fileContents(input), inputBytes);
        } else {
            QStringList expected = before;
            expected.removeAll(QFileInfo(input).fileName());
            QCOMPARE(test::filesIn(dir), expected);
        }
        // After the failure the list, every command button and the controls are usable again, and
        // nothing plays.
        QVERIFY(w.listView()->isEnabled());
        for (state::Command command : state::kAllCommands)
            QVERIFY(w.button(command)->isEnabled());
        QVERIFY(!engine.controls().progressVisible());
        QCOMPARE(engine.state().playback.playing, state::Playing::Nothing);
    }

private slots:
    void initTestCase()
    {
        wavFixture = fixtures.filePath("fixture.wav");
        mp3Fixture = fixtures.filePath("fixture.mp3");
        // 44.1 kHz, two channels, three seconds of a 440 Hz sine, then a 128 kbit/s constant-rate
        // MP3 made from it.
        QVERIFY(test::writeSineWav(wavFixture, 44100, 2, 3.0, 440));
        QVERIFY(test::writeMp3FromSound(wavFixture, mp3Fixture, test::Mp3Encoding().cbr(128)));
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<bool>("encode");
        QTest::newRow("encode") << true;
        QTest::newRow("decode") << false;
    }
    void readOnlyFolder()
    {
        QFETCH(bool, encode);
        QTemporaryDir dir;
        Tmpfs fs(dir.path());
        // Root ignores folder permissions, so as root a read-only folder needs a read-only remount
        // of a tmpfs.
        const bool asRoot = ::geteuid() == 0;
        if (asRoot && !fs.mounted())
            QSKIP("running as root and no tmpfs can be mounted here: a read-only folder cannot be made");
        const QString input = dir.filePath(encode ? "song one.wav" : "song one.mp3");
        QVERIFY(QFile::copy(encode ? wavFixture : mp3Fixture, input));
        QVERIFY(tf::test::writeFile(dir.filePath(encode ? "song one.mp3" : "song one.wav"), kPrecious));
        if (asRoot)
            QVERIFY(fs.remountReadOnly());
        else
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        runAndExpectFailure(input, encode);
        // Gives write permission back so QTemporaryDir can remove the folder.
        if (!asRoot)
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void fullFileSystem_data()
    {
        QTest::addColumn<bool>("encode");
        QTest::newRow("encode") << true;
        QTest::newRow("decode") << false;
    }
    void fullFileSystem()
    {
        QFETCH(bool, encode);
        QTemporaryDir dir;
        Tmpfs fs(dir.path());
        if (!fs.mounted())
            QSKIP("a 1 MB tmpfs cannot be mounted here (needs root and mount rights): full file system not "
                  "tested");
        const QString input = dir.filePath(encode ? "song.wav" : "song.mp3");
        QVERIFY(QFile::copy(encode ? wavFixture : mp3Fixture, input));
        QVERIFY(tf::test::writeFile(dir.filePath(encode ? "song.mp3" : "song.wav"), kPrecious));
        // 16 KB free is far below either output: three seconds at 128 kbit/s is about 48,000 bytes
        // of MP3, and the WAV is about 530 KB.
        QVERIFY(fs.fill(16 * 1024)); // far less than either output needs
        runAndExpectFailure(input, encode);
    }

    // A tag that cannot be saved or removed is reported, and the file stays as it was.
    void tagOnUnwritableFileSystem_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("full") << false;
    }
    void tagOnUnwritableFileSystem()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        Tmpfs fs(dir.path());
        if (!fs.mounted())
            QSKIP("a 1 MB tmpfs cannot be mounted here (needs root and mount rights): tag saves not tested");
        const QString untagged = dir.filePath("plain.mp3");
        const QString tagged = dir.filePath("tagged.mp3");
        // A whole number of pages, so that appending a tag needs a new block even on tmpfs.
        const QByteArray mp3 = test::fileContents(mp3Fixture);
        // Cuts the MP3 down to whole 4096-byte pages; for example 48,000 bytes become 45,056.
        QVERIFY(tf::test::writeFile(untagged, mp3.left(mp3.size() / 4096 * 4096)));
        // An ID3v1 tag: 128 bytes at the end of the file, starting with "TAG", with the title
        // right after it.
        QByteArray tag("TAG", 3);
        tag += QByteArray("Old title").leftJustified(125, '\0');
        QVERIFY(tf::test::writeFile(tagged, test::fileContents(untagged) + tag));
        const QByteArray untaggedBefore = test::fileContents(untagged);
        const QByteArray taggedBefore = test::fileContents(tagged);
        // fill(0) leaves no free space at all.
        QVERIFY(readOnly ? fs.remountReadOnly() : fs.fill(0));

        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        for (const QString& path : {untagged, tagged}) {
            messages.clear();
            engine.projectList().replaceAll({path});
            engine.projectList().setCurrentIndex(0);
            // Opens the MP3 information window on the current entry, then saves the tag, removes
            // it and closes the window, waiting until the main window is enabled again.
            w.action(MenuAction::Mp3Information)->trigger();
            windows::TagEditorWindow* info = openedInfo();
            QVERIFY(info);
            info->saveTag();
            info->removeTag(); // answered Yes
            info->close();
            QTRY_VERIFY(w.isEnabled());
            // Saving appends to the untagged file, which a full file system refuses; rewriting
            // the tagged file's last 128 bytes in place needs no new room.
            const bool saveFails = readOnly || path == untagged;
            // The first message belongs to the save: critical where it fails, information where it
            // succeeds.
            QCOMPARE(messages.shown().first().icon,
                     saveFails ? platform::MsgIcon::Critical : platform::MsgIcon::Information);
            // The last message belongs to the removal: critical on a read-only file system,
            // otherwise its question, with no message after it.
            QVERIFY2(messages.shown().last().icon ==
                         (readOnly ? platform::MsgIcon::Critical : platform::MsgIcon::Question),
                     qPrintable(messages.shown().last().text));
            if (readOnly || path == untagged)
                QCOMPARE(test::fileContents(path), path == untagged ? untaggedBefore : taggedBefore);
            else
                QCOMPARE(test::fileContents(path), untaggedBefore); // the tag rewritten, then removed
        }
    }

    // A project saved over an existing file where nothing can be written: the message, and the
    // old file as it was.
    void projectOnUnwritableFileSystem_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("full") << false;
    }
    void projectOnUnwritableFileSystem()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        Tmpfs fs(dir.path());
        if (!fs.mounted())
            QSKIP("a 1 MB tmpfs cannot be mounted here (needs root and mount rights): project saves not "
                  "tested");
        const QString project = dir.filePath("old project.m3u");
        QVERIFY(tf::test::writeFile(project, kPrecious));
        // 4096 bytes free, while 4000 entries of 54 to 57 characters each need about 220 KB.
        QVERIFY(readOnly ? fs.remountReadOnly() : fs.fill(4096));

        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        QStringList entries;
        for (int i = 0; i < 4000; ++i)
            entries << QStringLiteral("/music/some folder/track %1 with a long enough name.wav").arg(i);
        engine.projectList().replaceAll(entries);
        // The save dialog answers with the existing project's path.
        dialog.queueAnswer({project});
        emit w.toolbar()->saveProjectRequested(); // asks about the existing file: answered Yes
        // Two messages: the question about the existing file, then the critical failure.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[1].icon, platform::MsgIcon::Critical);
        QCOMPARE(test::fileContents(project), kPrecious);
        // No file besides the old project remains; on the full file system, the filler is there
        // too.
        QCOMPARE(test::filesIn(dir.path()),
                 readOnly ? QStringList{"old project.m3u"} : QStringList({"filler", "old project.m3u"}));
        // The project list in memory stays as it was.
        QCOMPARE(engine.projectList().entries(), entries);
    }

    void inputRemovedDuringRun_data()
    {
        QTest::addColumn<bool>("encode");
        QTest::newRow("encode") << true;
        QTest::newRow("decode") << false;
    }
    void inputRemovedDuringRun()
    {
        QFETCH(bool, encode);
        QTemporaryDir dir;
        const QString input = dir.filePath(encode ? "gone.wav" : "gone.mp3");
        const QString longWav = dir.filePath("long.wav");
        // 30 s of WAV or 120 s of MP3, long enough that the run is still going when it first
        // reports progress.
        QVERIFY(test::writeSineWav(longWav, 44100, 2, encode ? 30.0 : 120.0, 440));
        if (!encode) {
            QVERIFY(test::writeMp3FromSound(longWav, input, test::Mp3Encoding().cbr(128)));
            // Only the input and the output-named file stay in the folder, so the listing check
            // after the run sees only them.
            QVERIFY(QFile::remove(longWav));
        } else {
            QVERIFY(QFile::rename(longWav, input));
        }
        QVERIFY(tf::test::writeFile(dir.filePath(encode ? "gone.mp3" : "gone.wav"), kPrecious));
        // Deletes the input once the conversion has begun; the run must fail and leave no output
        // behind.
        runAndExpectFailure(input, encode, [input](MainWindow&) { QVERIFY(QFile::remove(input)); });
    }
};

QTEST_MAIN(TestUnwritableOutputs)
#include "test_unwritable_outputs.moc"
