// Bad input through the main window: every command that reads a file the user pointed at
// (play, encode, decode, tag editor, open project) is given a corpus of broken, unusual and
// oddly named files, made here. Each ends in its own outcome (the run's message, or silence),
// never a crash or a hang; the input stays byte-identical and the window goes back to idle.
#include "Mp3Fixture.h"
#include "OpenedTagEditor.h"
#include "ScriptedServices.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "conversion/ConversionTexts.h"
#include "conversion/EncodingRun.h"
#include "windows/main/MainWindow.h"
#include "windows/main/ToolbarButtons.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;
using test::openedInfo;

namespace {

// What a conversion run must end in for one input.
enum class Run
{
    // Converted also requires the output to read as audio, longer than 0.2 s unless the input is
    // zero.wav.
    Converted, // no message; the output stands next to the input
    Refused,   // the run's message; no output, no temporary file
};

// A fixed seed always yields the same bytes, each in 0..255, so every random corpus file and every
// row built from it is the same on each run.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = char(gen.bounded(256));
    return out;
}

// Writes v little-endian, lowest byte first: 0x7FFFFFF0 at offset 4 gives F0 FF FF 7F at bytes
// 4..7. Offsets at to at+3 must already lie inside bytes.
void putLe32(QByteArray& bytes, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A WAV file with one header field changed: the RIFF size at 4 or the data chunk's size.
QByteArray patchedWav(QByteArray wav, bool riffSize, quint32 value)
{
    // The search starts at 12 to pass the RIFF header ("RIFF", size, "WAVE"); the size field
    // follows the "data" id at +4. The caller checks first that a "data" chunk exists.
    const qsizetype data = wav.indexOf("data", 12);
    putLe32(wav, riffSize ? 4 : data + 4, value);
    return wav;
}

// Names in a folder, the hidden ones (the runs' temporary files) included.
QStringList sorted(QStringList names)
{
    // Sorts a copy and returns it, so expected lists can be written in any order.
    names.sort();
    return names;
}

// Length of an audio file as libsndfile reads it (WAV or MP3), or -1.
double audioSeconds(const QString& path)
{
    // SF_INFO starts zeroed, as libsndfile requires of the format field when opening a non-raw
    // file for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return -1;
    sf_close(f);
    // Frames over sample rate: 88200 frames at 44100 Hz give 2.0 s. A file reporting a zero rate
    // gives -1 rather than a division by zero.
    return info.samplerate > 0 ? double(info.frames) / info.samplerate : -1;
}

// Names in a folder as the bytes the file system holds.
QList<QByteArray> entriesByBytes(const QString& dir)
{
    QList<QByteArray> names;
    // opendir and readdir give names as raw bytes, unlike QDir, which decodes them. "." and ".."
    // are dropped, and the order is whatever readdir returns.
    if (DIR* d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent* e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(d);
    }
    return names;
}

} // namespace

// A name of 241 bytes with its extension: the file system allows 255.
#define kLongName                                                                                            \
    "long-name-0123456789012345678901234567890123456789012345678901234567890123456789012345678901"           \
    "234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234"          \
    "5678901234567890123456789012345678901234567890123456"

// Lets Run be used as a QTest data column.
Q_DECLARE_METATYPE(Run)

class TestBadInput : public QObject, public tf::test::ScriptedServices
{
    Q_OBJECT

    QTemporaryDir corpusDir;
    // Path of a corpus file; the corpus folder lives as long as the test object.
    QString corpus(const QString& name) const { return corpusDir.filePath(name); }

    // Copies a corpus file into a fresh folder under the given name; the run's output then has
    // that folder to itself.
    QString place(QTemporaryDir& dir, const QString& key, const QString& name)
    {
        // Returns an empty string when the copy fails, for instance when the target already
        // exists; callers check for that with isEmpty.
        const QString path = dir.filePath(name);
        if (!QFile::copy(corpus(key), path))
            return QString();
        return path;
    }

    // Makes entry the only item in the project list, selected and current, so each command acts on
    // it alone.
    static void chooseOnly(MainWindow& w, const QString& entry)
    {
        w.engine().projectList().replaceAll({entry});
        w.engine().projectList().setSelected(0, true);
        w.engine().projectList().setCurrentIndex(0);
    }

    // The window is idle when the list and every command button are enabled, no progress bar or
    // status label shows, nothing plays and neither conversion run is running.
    static void verifyIdle(MainWindow& w)
    {
        QVERIFY(w.listView()->isEnabled());
        // On failure, QVERIFY2 names the button by its text.
        for (state::Command command : state::kAllCommands)
            QVERIFY2(w.button(command)->isEnabled(), qPrintable(w.button(command)->text()));
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(!w.statusLabel()->isVisible());
        QCOMPARE(w.engine().state().playback.playing, state::Playing::Nothing);
        QVERIFY(!w.engine().encodingRun().isRunning());
        QVERIFY(!w.engine().decodingRun().isRunning());
    }

    // Rows of (corpus file, name it is given, outcome); the row is named by the given name.
    void addCorpusRows(const QList<std::tuple<const char*, const char*, Run>>& rows)
    {
        // Rows are named by the given file name, so one corpus file placed under several names
        // still gives distinct rows.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Run>("expected");
        for (const auto& [key, name, expected] : rows)
            QTest::newRow(name) << QString::fromUtf8(key) << QString::fromUtf8(name) << expected;
    }

    // Shared body of the encode and decode rows. It places the input alone in a fresh folder and
    // clicks Encode or Decode. It then checks the outcome the row expects, that the input is
    // unchanged byte for byte, and that the window is idle again.
    void runConversion(bool encode)
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(Run, expected);
        QTemporaryDir dir;
        const QString input = place(dir, key, name);
        QVERIFY(!input.isEmpty());
        const QByteArray before = test::fileContents(input);
        // The output name drops the input's last four characters, its extension, for ".mp3" or
        // ".wav"; every row's name ends in a four-character extension.
        const QString outputName =
            name.left(name.size() - 4) + (encode ? QStringLiteral(".mp3") : QStringLiteral(".wav"));

        // A fresh engine and window per row, with silent audio output, so no state carries from
        // one row to the next.
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        // Cleared so only this run's messages are counted.
        messages.clear();
        chooseOnly(w, input);
        // Returns when the run is over.
        QTest::mouseClick(w.button(encode ? state::Command::Encode : state::Command::Decode), Qt::LeftButton);

        // Read only to be printed if a message appears where none was expected.
        const QString failure =
            encode ? engine.encodingRun().lastFailure() : engine.decodingRun().lastFailure();
        switch (expected) {
        case Run::Converted:
            QVERIFY2(messages.shown().isEmpty(), qPrintable(failure));
            // Exactly the input and its output remain, so no temporary file may be left behind.
            QCOMPARE(test::filesIn(dir.path()), sorted({name, outputName}));
            // Real audio: an input with sound gives an output with sound.
            QVERIFY(audioSeconds(dir.filePath(outputName)) >= 0);
            // zero.wav has no samples, so only the check that it reads as audio applies to it.
            if (key != QLatin1String("zero.wav"))
                QVERIFY(audioSeconds(dir.filePath(outputName)) > 0.2);
            break;
        case Run::Refused:
            // A refused run shows exactly one critical message with the command's failure text and
            // leaves the input alone in the folder.
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text,
                     encode ? conversion::texts::kEncodingFailed : conversion::texts::kDecodingFailed);
            QCOMPARE(messages.shown()[0].icon, platform::MsgIcon::Critical);
            QCOMPARE(test::filesIn(dir.path()), QStringList{name});
            break;
        }
        // Holds for both outcomes: the run never writes to its input.
        QCOMPARE(test::fileContents(input), before);
        verifyIdle(w);
    }

private slots:
    void initTestCase()
    {
        // Every corpus file below is written into this temporary folder.
        QVERIFY(corpusDir.isValid());
        using test::writeSineWav;
        // WAV: formats the program takes, and ones it cannot.
        QVERIFY(writeSineWav(corpus("good.wav"), 44100, 2, 2.0, 440));
        // The arguments are sample rate, channels, seconds and tone frequency, with an optional
        // libsndfile sample format. pcm8 is 22050 Hz mono in unsigned 8-bit.
        QVERIFY(writeSineWav(corpus("pcm8.wav"), 22050, 1, 1.0, 440, SF_FORMAT_PCM_U8));
        QVERIFY(writeSineWav(corpus("pcm24.wav"), 44100, 2, 1.0, 440, SF_FORMAT_PCM_24));
        QVERIFY(writeSineWav(corpus("float.wav"), 44100, 2, 1.0, 440, SF_FORMAT_FLOAT));
        QVERIFY(writeSineWav(corpus("mono.wav"), 44100, 1, 1.0, 440));
        QVERIFY(writeSineWav(corpus("six.wav"), 44100, 6, 1.0, 440));
        QVERIFY(writeSineWav(corpus("8k.wav"), 8000, 1, 1.0, 440));
        QVERIFY(writeSineWav(corpus("96k.wav"), 96000, 2, 1.0, 440));
        // Zero seconds gives a WAV with a header and no samples.
        QVERIFY(writeSineWav(corpus("zero.wav"), 44100, 2, 0.0, 440));
        // A sample rate of 1 Hz over 5 seconds with a 0.25 Hz tone, below that rate's limit of 0.5
        // Hz; encoding refuses it.
        QVERIFY(writeSineWav(corpus("1hz.wav"), 1, 1, 5.0, 0.25));
        QVERIFY(writeSineWav(corpus("384k.wav"), 384000, 2, 0.5, 440));
        QByteArray noChannels = test::fileContents(corpus("mono.wav"));
        // In a canonical WAV, 12 bytes of RIFF header, "fmt ", its 4-byte size and the 2-byte
        // format tag come before the channel count, placing it at offset 12 + 4 + 4 + 2 = 22. For
        // mono the high byte is already 0, so the count becomes 0.
        noChannels[22] = 0; // the format chunk's channel count
        QVERIFY(tf::test::writeFile(corpus("nochannels.wav"), noChannels));
        const QByteArray wav = test::fileContents(corpus("mono.wav"));
        // patchedWav needs a data chunk to find.
        QVERIFY(wav.indexOf("data") > 0);
        // The data size claims about 2 GB here and 4 GB − 1 next, far past the file, and then a
        // quarter of the file's real size. All three rows must still encode.
        QVERIFY(tf::test::writeFile(corpus("datalong.wav"), patchedWav(wav, false, 0x7FFFFFF0u)));
        QVERIFY(tf::test::writeFile(corpus("datamax.wav"), patchedWav(wav, false, 0xFFFFFFFFu)));
        QVERIFY(
            tf::test::writeFile(corpus("datashort.wav"), patchedWav(wav, false, quint32(wav.size() / 4))));
        // RIFF sizes that disagree with the file; both rows must still encode.
        QVERIFY(tf::test::writeFile(corpus("riffwrong.wav"), patchedWav(wav, true, 17)));
        QVERIFY(tf::test::writeFile(corpus("riffzero.wav"), patchedWav(wav, true, 0)));
        // Cut by 33 bytes and given one NUL, the file ends 32 bytes short of what its header
        // claims.
        QVERIFY(tf::test::writeFile(corpus("oddsize.wav"), wav.left(wav.size() - 33) + '\0'));
        // Only 30 bytes are kept, so the file ends inside the format chunk and encoding is
        // refused.
        QVERIFY(tf::test::writeFile(corpus("cuthead.wav"), wav.left(30)));
        QVERIFY(tf::test::writeFile(corpus("empty.wav"), QByteArray()));
        // Seeds 1 to 5 are each used once, so no two random corpus files are alike.
        QVERIFY(tf::test::writeFile(corpus("random.wav"), randomBytes(65536, 1)));

        // MP3: made by libmp3lame, then broken.
        QVERIFY(
            test::writeMp3FromSound(corpus("good.wav"), corpus("good.mp3"), test::Mp3Encoding().cbr(128)));
        // An 8 kHz mono source for the MPEG-2.5 file below.
        QVERIFY(writeSineWav(corpus("low.wav"), 8000, 1, 1.0, 440));
        // 8 kHz output is MPEG-2.5.
        QVERIFY(
            test::writeMp3FromSound(corpus("low.wav"), corpus("mpeg25.mp3"), test::Mp3Encoding().cbr(16)));
        // Bits 4–3 of the frame header's second byte hold the MPEG version: 00 is 2.5, 10 is 2 and
        // 11 is 1. The check depends on the file starting with a frame header.
        QCOMPARE(quint8(test::fileContents(corpus("mpeg25.mp3")).at(1)) & 0x18, 0x00);
        // 22.05 kHz joint stereo is MPEG-2; broken the ways MPEG-1 is below.
        QVERIFY(test::writeMp3FromSound(corpus("good.wav"), corpus("mpeg2.mp3"),
                                        test::Mp3Encoding().resampledTo(22050)));
        // 0x10 marks MPEG-2.
        QCOMPARE(quint8(test::fileContents(corpus("mpeg2.mp3")).at(1)) & 0x18, 0x10);
        const QByteArray mpeg2 = test::fileContents(corpus("mpeg2.mp3"));
        const QByteArray mpeg25 = test::fileContents(corpus("mpeg25.mp3"));
        // Cut partway through the stream, so the last frame is incomplete; decoding must still
        // succeed.
        QVERIFY(tf::test::writeFile(corpus("mpeg2cutframe.mp3"), mpeg2.left(mpeg2.size() / 2 + 111)));
        // 700 '!' bytes (0x21) in front of the stream; none has the set bits a frame sync needs.
        QVERIFY(tf::test::writeFile(corpus("mpeg2junk.mp3"), QByteArray(700, '\x21') + mpeg2));
        QVERIFY(tf::test::writeFile(corpus("mpeg25junktail.mp3"), mpeg25 + randomBytes(4096, 5)));
        QVERIFY(tf::test::writeFile(corpus("mpeg25cutframe.mp3"), mpeg25.left(mpeg25.size() / 2 + 7)));
        const QByteArray mp3 = test::fileContents(corpus("good.mp3"));
        QVERIFY(mp3.size() > 10000);
        QVERIFY(tf::test::writeFile(corpus("empty.mp3"), QByteArray()));
        QVERIFY(tf::test::writeFile(corpus("random.mp3"), randomBytes(65536, 2)));
        // The MPEG-1 stream is cut partway through a frame, as the MPEG-2 one above.
        QVERIFY(tf::test::writeFile(corpus("cutframe.mp3"), mp3.left(mp3.size() / 2 + 111)));
        // An ID3v2 header whose size field (syncsafe, 256 MB) runs far past the end of the file.
        QVERIFY(tf::test::writeFile(corpus("hugeid3.mp3"),
                                    QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + mp3));
        // An ID3v1 tag alone: "TAG" 3 + title 30 + artist 30 + album 30 + year 4 + comment 30 +
        // genre 1 = 128 bytes, with no audio at all.
        QByteArray id3v1("TAG", 3);
        id3v1 +=
            QByteArray("Title", 5).leftJustified(30, '\0') + QByteArray(30 + 30 + 4 + 30, '\0') + char(7);
        QCOMPARE(id3v1.size(), 128);
        QVERIFY(tf::test::writeFile(corpus("onlyid3v1.mp3"), id3v1));
        // Leading junk, trailing zeros, trailing random bytes, and a block of zeros between two
        // copies of the stream; every one of them decodes.
        QVERIFY(tf::test::writeFile(corpus("junk.mp3"), QByteArray(700, '\x21') + mp3));
        QVERIFY(tf::test::writeFile(corpus("zerotail.mp3"), mp3 + QByteArray(4096, '\0')));
        QVERIFY(tf::test::writeFile(corpus("junktail.mp3"), mp3 + randomBytes(4096, 4)));
        QVERIFY(tf::test::writeFile(corpus("junkmiddle.mp3"), mp3 + QByteArray(4096, '\0') + mp3));
        // A valid ID3v2 tag of 1000 bytes of padding in front of the audio.
        QVERIFY(tf::test::writeFile(corpus("id3v2.mp3"), QByteArray("ID3\x03\x00\x00\x00\x00\x07\x68", 10) +
                                                             QByteArray(1000, '\0') + mp3));
        // Two streams joined: the format changes in the middle (44.1 kHz stereo, then 8 kHz mono).
        QVERIFY(tf::test::writeFile(corpus("mixed.mp3"), mp3 + test::fileContents(corpus("mpeg25.mp3"))));
        // The shared test data is optional and the copy's result is ignored; tests that need
        // free.mp3 skip when it is absent.
        const QString shared = test::sharedTestData();
        if (!shared.isEmpty())
            QFile::copy(shared + "/mpeg/minimp3/l3-he_free.bit", corpus("free.mp3"));
    }

    void encode_data()
    {
        // Encoding refuses six channels, a 1 Hz rate, zero channels, a cut header, an empty file
        // and random bytes. Lying header sizes, odd formats and rates up to 384 kHz still encode,
        // as do names with spaces, quotes, a newline, a leading dash, shell characters, non-ASCII
        // text and 241 bytes.
        addCorpusRows({
            {"good.wav", "good.wav", Run::Converted},
            {"pcm8.wav", "pcm8.wav", Run::Converted},
            {"pcm24.wav", "pcm24.wav", Run::Converted},
            {"float.wav", "float.wav", Run::Converted},
            {"mono.wav", "mono.wav", Run::Converted},
            {"8k.wav", "8k.wav", Run::Converted},
            {"96k.wav", "96k.wav", Run::Converted},
            {"zero.wav", "zero.wav", Run::Converted},
            {"datalong.wav", "datalong.wav", Run::Converted},
            {"datamax.wav", "datamax.wav", Run::Converted},
            {"datashort.wav", "datashort.wav", Run::Converted},
            {"riffwrong.wav", "riffwrong.wav", Run::Converted},
            {"riffzero.wav", "riffzero.wav", Run::Converted},
            {"oddsize.wav", "oddsize.wav", Run::Converted},
            {"six.wav", "six.wav", Run::Refused},
            {"1hz.wav", "1hz.wav", Run::Refused},
            {"384k.wav", "384k.wav", Run::Converted},
            {"nochannels.wav", "nochannels.wav", Run::Refused},
            {"cuthead.wav", "cuthead.wav", Run::Refused},
            {"empty.wav", "empty.wav", Run::Refused},
            {"random.wav", "random.wav", Run::Refused},
            {"good.mp3", "really an mp3.wav", Run::Converted}, // read as audio whatever its name
            {"mono.wav", "a b  c.wav", Run::Converted},
            {"mono.wav", "it's \"quoted\".wav", Run::Converted},
            {"mono.wav", "two\nlines.wav", Run::Converted},
            {"mono.wav", "-dash.wav", Run::Converted},
            {"mono.wav", kLongName ".wav", Run::Converted},
            {"mono.wav", "$(x) `y` ;&|.wav", Run::Converted},
            {"mono.wav", "Grüße ♪.wav", Run::Converted},
        });
    }
    void encode() { runConversion(true); }

    void decode_data()
    {
        // An MP3 named .wav encodes, but a WAV named .mp3 is refused by decoding, so both commands
        // go by what the file holds. Damaged and joined streams of every MPEG version decode; an
        // empty file, random bytes, a tag without audio and an ID3v2 size far past the end are
        // refused.
        addCorpusRows({
            {"good.mp3", "good.mp3", Run::Converted},
            {"cutframe.mp3", "cutframe.mp3", Run::Converted},
            {"junk.mp3", "junk.mp3", Run::Converted},
            {"mpeg25.mp3", "mpeg25.mp3", Run::Converted},
            {"mpeg25junktail.mp3", "mpeg25junktail.mp3", Run::Converted},
            {"mpeg25cutframe.mp3", "mpeg25cutframe.mp3", Run::Converted},
            {"mpeg2.mp3", "mpeg2.mp3", Run::Converted},
            {"mpeg2cutframe.mp3", "mpeg2cutframe.mp3", Run::Converted},
            {"mpeg2junk.mp3", "mpeg2junk.mp3", Run::Converted},
            {"id3v2.mp3", "id3v2.mp3", Run::Converted},
            {"zerotail.mp3", "zerotail.mp3", Run::Converted},
            {"junktail.mp3", "junktail.mp3", Run::Converted},
            {"junkmiddle.mp3", "junkmiddle.mp3", Run::Converted},
            {"mixed.mp3", "mixed.mp3", Run::Converted}, // the second format converted to the first
            {"hugeid3.mp3", "hugeid3.mp3", Run::Refused},
            {"empty.mp3", "empty.mp3", Run::Refused},
            {"random.mp3", "random.mp3", Run::Refused},
            {"onlyid3v1.mp3", "onlyid3v1.mp3", Run::Refused},
            {"good.wav", "really a wav.mp3", Run::Refused},
            {"good.mp3", "a b  c.mp3", Run::Converted},
            {"good.mp3", "it's \"quoted\".mp3", Run::Converted},
            {"good.mp3", "two\nlines.mp3", Run::Converted},
            {"good.mp3", "-dash.mp3", Run::Converted},
            {"good.mp3", kLongName ".mp3", Run::Converted},
        });
    }
    void decode() { runConversion(false); }

    // Junk between two runs of frames is skipped: the WAV file holds both.
    void decodeSkipsJunkBetweenFrames()
    {
        // Both inputs share one folder, so both outputs can be read from it afterwards.
        QTemporaryDir dir;
        const QString one = place(dir, "good.mp3", "one.mp3");
        const QString two = place(dir, "junkmiddle.mp3", "two.mp3");
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        // Both entries are selected and the first is current; decoding writes one.wav and two.wav.
        engine.projectList().replaceAll({one, two});
        engine.projectList().setSelected(0, true);
        engine.projectList().setSelected(1, true);
        engine.projectList().setCurrentIndex(0);
        // Started through the menu action rather than the toolbar button.
        w.action(MenuAction::Decode)->trigger();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(engine.decodingRun().lastFailure()));
        // Frame count as libsndfile reads it, or -1 if the file cannot be opened.
        const auto frames = [](const QString& path) {
            SF_INFO info{};
            SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
            if (f)
                sf_close(f);
            return f ? qint64(info.frames) : qint64(-1);
        };
        // good.mp3 comes from two seconds of audio, so one copy decodes to more than 44100 frames.
        const qint64 single = frames(dir.filePath("one.wav"));
        QVERIFY(single > 44100);
        QVERIFY(frames(dir.filePath("two.wav")) >= 2 * single); // the second stream brings its own delay
    }

    void decodeFreeFormat()
    {
        // The file is copied into the corpus only when the shared test data exists.
        if (!QFile::exists(corpus("free.mp3")))
            QSKIP("the shared test files are absent (TUNEFOLD_TESTDATA): no free-format stream to decode");
        QTemporaryDir dir;
        const QString input = place(dir, "free.mp3", "free.mp3");
        const QByteArray before = test::fileContents(input);
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, input);
        w.action(MenuAction::Decode)->trigger();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(engine.decodingRun().lastFailure()));
        // Bigger than the 44 bytes of a canonical WAV header, so some samples were written.
        QVERIFY(QFileInfo(dir.filePath("free.wav")).size() > 44);
        QCOMPARE(test::fileContents(input), before);
        verifyIdle(w);
    }

    // A file name whose bytes are not UTF-8 cannot be held in a path string without change:
    // the program is given the name as the file system decodes it, finds no such file, and
    // skips it without a message; the file itself is left alone.
    void nonUtf8NameIsSkipped()
    {
        QTemporaryDir dir;
        // 0xE9 and 0xFF are not valid UTF-8 on their own, so the name cannot survive the round
        // trip through a QString.
        const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9 \xff.wav";
        const QByteArray wav = test::fileContents(corpus("mono.wav"));
        // Created through POSIX calls on the raw bytes, since no QString path names it; O_EXCL
        // fails if a file of that name already exists.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, wav.constData(), size_t(wav.size())), ssize_t(wav.size()));
        ::close(fd);
        // The name as the file system decodes it; it no longer encodes back to raw, so it names no
        // file.
        const QString given = QFile::decodeName(raw);

        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, given);
        // All four commands, in turn, on the same entry.
        for (state::Command command :
             {state::Command::Encode, state::Command::Decode, state::Command::Play, state::Command::Stop})
            QTest::mouseClick(w.button(command), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        QVERIFY(messages.shown().isEmpty());
        // The folder still holds only the one raw-named file, so no command wrote an output under
        // either name.
        QCOMPARE(entriesByBytes(dir.path()), QList<QByteArray>{raw.mid(raw.lastIndexOf('/') + 1)});
        verifyIdle(w);
        // The buffer is one byte larger than the file should be, so a file that had grown would
        // read more than wav.size() bytes and fail the compare.
        QByteArray back(wav.size() + 1, '\0');
        const int in = ::open(raw.constData(), O_RDONLY);
        QVERIFY(in >= 0);
        QCOMPARE(::read(in, back.data(), size_t(back.size())), ssize_t(wav.size()));
        ::close(in);
        QCOMPARE(back.left(wav.size()), wav);
        ::unlink(raw.constData());
    }

    // An entry with a NUL character (a project file can hold one) names no file, even where
    // the part before the NUL does: nothing reads or writes it.
    void entryWithNulNamesNoFile()
    {
        QTemporaryDir dir;
        const QString wav = place(dir, "mono.wav", "real.wav");
        const QString mp3 = place(dir, "good.mp3", "real.mp3");
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        for (const QString& real : {wav, mp3}) {
            // For example ".../real.wav", NUL, "x.wav": the entry keeps the real file's extension,
            // and the part before the NUL is an existing file.
            const QString entry = real + QChar(0) + QStringLiteral("x") + real.right(4);
            messages.clear();
            chooseOnly(w, entry);
            for (state::Command command :
                 {state::Command::Encode, state::Command::Decode, state::Command::Play, state::Command::Stop})
                QTest::mouseClick(w.button(command), Qt::LeftButton);
            QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
            // The tag editor may open or not; if it does, it must show only the bare "Layer:"
            // caption, having read no header.
            w.action(MenuAction::Mp3Information)->trigger();
            if (windows::TagEditorWindow* info = openedInfo()) {
                QCOMPARE(info->findChild<QLabel*>("Label15")->text(), QStringLiteral("Layer:"));
                info->close();
            }
            // The main window is enabled again only once the editor has gone.
            QTRY_VERIFY(w.isEnabled());
            QVERIFY(messages.shown().isEmpty());
            // Neither real file gained an output beside it.
            QCOMPARE(test::filesIn(dir.path()), (QStringList{"real.mp3", "real.wav"}));
            verifyIdle(w);
        }
        QCOMPARE(test::fileContents(wav), test::fileContents(corpus("mono.wav")));
        QCOMPARE(test::fileContents(mp3), test::fileContents(corpus("good.mp3")));
    }

    // A named pipe or a device given a music file's name is never opened for reading (that
    // would wait for a writer, or read without end): every command passes over it silently.
    void specialFilesNeverBlock_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pipe .mp3") << "pipe.mp3";
        QTest::newRow("pipe .wav") << "pipe.wav";
        QTest::newRow("pipe .klt") << "pipe.klt";
        QTest::newRow("/dev/zero .mp3") << "zero.mp3";
        QTest::newRow("/dev/zero .wav") << "zero.wav";
    }
    void specialFilesNeverBlock()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Pipe rows make a named pipe; the other rows make a symbolic link to /dev/zero under the
        // music file's name.
        if (name.startsWith(QLatin1String("pipe")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, path);
        for (state::Command command :
             {state::Command::Encode, state::Command::Decode, state::Command::Play, state::Command::Stop})
            QTest::mouseClick(w.button(command), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        w.action(MenuAction::Mp3Information)->trigger();
        if (windows::TagEditorWindow* info = openedInfo())
            info->close();
        // The queued path answers the file dialog that Open Project asks.
        dialog.queueAnswer({path});
        emit w.toolbar()->openProjectRequested();
        QVERIFY(messages.shown().isEmpty());
        // The special file is still alone in its folder.
        QCOMPARE(test::filesIn(dir.path()), QStringList{name});
        QTRY_VERIFY(w.isEnabled());
        verifyIdle(w);
    }

    // A huge file with no audio in it (64 GB of zeros that take no room on disk): every command
    // ends after reading a bounded part of it, with its own outcome.
    void hugeFileWithoutAudio()
    {
        QTemporaryDir dir;
        // 64 << 30 is 68,719,476,736 bytes.
        const qint64 size = qint64(64) << 30;
        for (const char* name : {"huge.mp3", "huge.wav", "huge.klt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Growing a new, empty file leaves a hole that takes no disk space; a file system that
            // cannot do that skips the whole test.
            if (!f.resize(size))
                QSKIP("this file system cannot hold a sparse file of 64 GB: huge files not tested");
        }
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();

        messages.clear();
        chooseOnly(w, dir.filePath("huge.wav"));
        QTest::mouseClick(w.button(state::Command::Encode), Qt::LeftButton);
        // Encoding 64 GB of zeros ends with exactly one failure message.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, conversion::texts::kEncodingFailed);

        messages.clear();
        chooseOnly(w, dir.filePath("huge.mp3"));
        QTest::mouseClick(w.button(state::Command::Decode), Qt::LeftButton);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, conversion::texts::kDecodingFailed);

        messages.clear();
        // huge.mp3 is still the chosen entry; playing it shows nothing.
        QTest::mouseClick(w.button(state::Command::Play), Qt::LeftButton);
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        QVERIFY(messages.shown().isEmpty());

        w.action(MenuAction::Mp3Information)->trigger();
        windows::TagEditorWindow* info = openedInfo();
        QVERIFY(info);
        // Only the bare caption: no MPEG header was found in the zeros.
        QCOMPARE(info->findChild<QLabel*>("Label15")->text(), QStringLiteral("Layer:"));
        info->close();
        QTRY_VERIFY(w.isEnabled());
        QVERIFY(messages.shown().isEmpty());

        // The project file is far above the size the program reads: refused, the list kept.
        dialog.queueAnswer({dir.filePath("huge.klt")});
        emit w.toolbar()->openProjectRequested();
        QCOMPARE(messages.shown().size(), 1);
        // The list still holds huge.mp3, chosen before the refused project file was read.
        QCOMPARE(engine.projectList().entries(), QStringList{dir.filePath("huge.mp3")});

        // Two seconds of audio, then the zeros: the audio is found and the end comes soon.
        const QString tail = dir.filePath("tail.mp3");
        QVERIFY(QFile::copy(corpus("good.mp3"), tail));
        // The copied stream is followed by zeros up to 64 GB.
        QVERIFY(QFile::resize(tail, size));
        messages.clear();
        chooseOnly(w, tail);
        QTest::mouseClick(w.button(state::Command::Play), Qt::LeftButton);
        QVERIFY(engine.state().playback.mp3Playing());
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        w.action(MenuAction::Mp3Information)->trigger();
        info = openedInfo();
        QVERIFY(info);
        // The layer is read from the audio at the start of the file.
        QCOMPARE(info->findChild<QLabel*>("Label15")->text(), QStringLiteral("Layer: 3"));
        info->close();
        QTRY_VERIFY(w.isEnabled());
        QTest::mouseClick(w.button(state::Command::Decode), Qt::LeftButton);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(engine.decodingRun().lastFailure()));
        // Two seconds at 44100 frames of four bytes each is 352,800 bytes; the decoded file must
        // be larger, so all the audio before the zeros was kept.
        QVERIFY(QFileInfo(dir.filePath("tail.wav")).size() > 2 * 44100 * 4);
        // Removed so that the folder check below sees only the three huge files.
        QVERIFY(QFile::remove(tail));
        QVERIFY(QFile::remove(dir.filePath("tail.wav")));

        QCOMPARE(test::filesIn(dir.path()), (QStringList{"huge.klt", "huge.mp3", "huge.wav"}));
        for (const char* name : {"huge.mp3", "huge.wav", "huge.klt"})
            QCOMPARE(QFileInfo(dir.filePath(QLatin1String(name))).size(), size);
        verifyIdle(w);
    }

    // Play never shows a message; after Stop the transport is idle again.
    void play_data()
    {
        QTest::addColumn<QString>("key");
        // Play covers broken, refused and missing files alike; missing.wav and missing.mp3 are
        // never written to the corpus.
        for (const char* key :
             {"good.wav",     "pcm8.wav",    "pcm24.wav",    "float.wav",   "six.wav",       "8k.wav",
              "96k.wav",      "zero.wav",    "datalong.wav", "datamax.wav", "riffzero.wav",  "oddsize.wav",
              "cuthead.wav",  "empty.wav",   "random.wav",   "good.mp3",    "empty.mp3",     "random.mp3",
              "cutframe.mp3", "hugeid3.mp3", "id3v2.mp3",    "mixed.mp3",   "onlyid3v1.mp3", "junk.mp3",
              "mpeg25.mp3",   "free.mp3",    "missing.wav",  "missing.mp3"})
            QTest::newRow(key) << QString::fromLatin1(key);
        for (const char* key :
             {"mpeg2.mp3", "mpeg2cutframe.mp3", "mpeg2junk.mp3", "mpeg25junktail.mp3", "mpeg25cutframe.mp3"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void play()
    {
        QFETCH(QString, key);
        const QString path = corpus(key);
        // free.mp3 exists only when the shared test data was present.
        if (key == QLatin1String("free.mp3") && !QFile::exists(path))
            QSKIP("the shared test files are absent (TUNEFOLD_TESTDATA): no free-format stream to play");
        const QByteArray before = test::fileContents(path);
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, path);
        QTest::mouseClick(w.button(state::Command::Play), Qt::LeftButton);
        QTest::qWait(150); // let a broken file reach its end event, or a good one start sounding
        QVERIFY(messages.shown().isEmpty());
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        QVERIFY(messages.shown().isEmpty());
        // Playing never changes the file.
        QCOMPARE(test::fileContents(path), before);
        verifyIdle(w);
    }

    // Unusual names reach the player and the wave-audio device as they are: the file plays.
    void playUnusualNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        for (const char* ext : {".wav", ".mp3"}) {
            const QString key = QStringLiteral("good") + QLatin1String(ext);
            // Names with spaces, quotes, a newline, a tab, a leading dash, shell characters,
            // non-ASCII text, 241 bytes, "?" and "*", and words that read like a device command;
            // each must reach playback unchanged.
            for (const char* base :
                 {"a b  c", "it's \"quoted\"", "two\nlines", "-dash", "$(x) `y` ;&|", "Grüße ♪", "tab\there",
                  kLongName, "x\" Type Waveaudio alias wav", "what?", "*", "\"\""})
                QTest::newRow(qPrintable(QString::fromUtf8(base).left(20) + QLatin1String(ext)))
                    << key << QString::fromUtf8(base) + QLatin1String(ext);
        }
    }
    void playUnusualNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString input = place(dir, key, name);
        QVERIFY(!input.isEmpty());
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, input);
        QTest::mouseClick(w.button(state::Command::Play), Qt::LeftButton);
        // Playback goes either to the wave-audio device or to the MP3 player; each side is checked
        // by what it reports.
        if (engine.state().playback.side == state::PlaybackSide::WaveDevice) {
            // good.wav lasts 2.0 seconds, so the position bar runs from 0 to 2.
            QCOMPARE(w.positionBar()->maximum(), 2); // the device knows the file's length
            // (the label shows it with the first move of the position; hidden, it holds no text)
            QVERIFY(engine.controls().statusText().startsWith(QLatin1String("0 / 2")));
        } else {
            QVERIFY(engine.state().playback.mp3Playing());
            QTRY_VERIFY(w.positionBar()->isVisible()); // the player's progress arrives
        }
        QTest::mouseClick(w.button(state::Command::Stop), Qt::LeftButton);
        QTRY_COMPARE(engine.state().playback.playing, state::Playing::Nothing);
        QVERIFY(messages.shown().isEmpty());
        verifyIdle(w);
    }

    // The tag editor opens on any file named .mp3, shows the header it can find (or the bare
    // captions), says nothing, and leaves the file as it was when closed; a save or removal
    // then changes the tag and nothing else, and is refused on a file without MPEG audio.
    void tagEditor_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("headerRead");
        QTest::newRow("good") << "good.mp3" << true;
        QTest::newRow("mpeg25") << "mpeg25.mp3" << true;
        QTest::newRow("cutframe") << "cutframe.mp3" << true;
        QTest::newRow("junk") << "junk.mp3" << true;
        QTest::newRow("id3v2") << "id3v2.mp3" << true;
        QTest::newRow("mixed") << "mixed.mp3" << true;
        QTest::newRow("empty") << "empty.mp3" << false;
        QTest::newRow("onlyid3v1") << "onlyid3v1.mp3" << false;
        QTest::newRow("hugeid3") << "hugeid3.mp3" << false;
    }
    void tagEditor()
    {
        QFETCH(QString, key);
        QFETCH(bool, headerRead);
        QTemporaryDir dir;
        // The name starts with a dash and holds an apostrophe and double quotes.
        const QString input = place(dir, key, QStringLiteral("-it's a \"tag\" test.mp3"));
        QVERIFY(!input.isEmpty());
        const QByteArray before = test::fileContents(input);
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        chooseOnly(w, input);
        w.action(MenuAction::Mp3Information)->trigger();
        windows::TagEditorWindow* info = openedInfo();
        QVERIFY(info);
        QVERIFY(messages.shown().isEmpty());
        // The main window stays disabled while the tag editor is open.
        QVERIFY(!w.isEnabled());
        // "Layer:" with nothing after it means no header was read; a file whose header was read
        // shows more.
        const QString layer = info->findChild<QLabel*>("Label15")->text();
        QVERIFY2((layer != QLatin1String("Layer:")) == headerRead,
                 qPrintable(layer + " / " + info->findChild<QLabel*>("Label16")->text() + " / " +
                            info->findChild<QLabel*>("Label20")->text()));
        info->close();
        QTRY_VERIFY(w.isEnabled());
        QCOMPARE(test::fileContents(input), before);
        QCOMPARE(test::filesIn(dir.path()), QStringList{QFileInfo(input).fileName()});

        // Saving and removing the tag touch only the 128 bytes at the end of the file.
        const bool hadTag = before.size() >= 128 && before.mid(before.size() - 128, 3) == "TAG";
        const QByteArray audio = hadTag ? before.left(before.size() - 128) : before;
        w.action(MenuAction::Mp3Information)->trigger();
        info = openedInfo();
        QVERIFY(info);
        // Saving shows exactly one message, whatever its outcome.
        info->saveTag();
        QCOMPARE(messages.shown().size(), 1);
        if (!headerRead) {
            QCOMPARE(messages.shown()[0].icon, platform::MsgIcon::Critical);
            QVERIFY(messages.shown()[0].text.endsWith(QLatin1String("The file holds no MPEG audio.")));
            info->removeTag(); // answered Yes
            QCOMPARE(messages.shown().last().icon, platform::MsgIcon::Critical);
            QCOMPARE(test::fileContents(input), before);
            info->close();
            QTRY_VERIFY(w.isEnabled());
            verifyIdle(w);
            return;
        }
        QVERIFY2(messages.shown()[0].icon == platform::MsgIcon::Information,
                 qPrintable(messages.shown()[0].text));
        const QByteArray saved = test::fileContents(input);
        // The saved file is the audio and one new 128-byte tag, so an old tag is replaced and not
        // followed by a second.
        QCOMPARE(saved.size(), audio.size() + 128);
        QCOMPARE(saved.left(audio.size()), audio);
        QCOMPARE(saved.mid(audio.size(), 3), QByteArray("TAG"));
        info->removeTag(); // answered Yes
        QCOMPARE(messages.shown().size(), 2);
        // Removing the tag leaves exactly the audio.
        QCOMPARE(test::fileContents(input), audio);
        info->close();
        QTRY_VERIFY(w.isEnabled());
        verifyIdle(w);
    }

    // Project files are read line by line whatever they hold.
    void openProject_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        // A single line of 1 MiB.
        const QByteArray longLine(1 << 20, 'x');
        // 17 bytes: "a\0b.wav" (7), CRLF (2), NUL (1), CRLF (2), "c.mp3" (5). A NUL stays inside
        // its entry, and CRLF splits the lines.
        QTest::newRow("NUL bytes") << QByteArray("a\0b.wav\r\n\0\r\nc.mp3", 17)
                                   << QStringList{QString::fromUtf8("a\0b.wav", 7), QString(QChar(0)),
                                                  "c.mp3"};
        QTest::newRow("very long line") << ("first\r\n" + longLine + "\r\nlast")
                                        << QStringList{"first", QString::fromLatin1(longLine), "last"};
        // A lone CR also ends a line, so "\r\r" gives an empty entry.
        QTest::newRow("carriage returns only")
            << QByteArray("a.wav\rb.mp3\r\rc") << QStringList{"a.wav", "b.mp3", "", "c"};
        // A UTF-8 byte order mark is dropped, and a lone LF also ends a line.
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF/m/a.wav\n/m/b.mp3\n") << QStringList{"/m/a.wav", "/m/b.mp3"};
        // Three line ends give three empty entries, with none added after the last one.
        QTest::newRow("only line ends") << QByteArray("\r\n\r\n\r\n") << QStringList{"", "", ""};
        // The byte 0xE9 is not valid UTF-8 here and is read as the 8-bit character é rather than
        // rejected.
        QTest::newRow("8-bit bytes") << QByteArray("caf\xe9.wav\r\n")
                                     << QStringList{QString::fromUtf8("café.wav")};
        // With every CR and LF replaced, the random bytes form one line; only the entry count is
        // checked, since its text is not predicted.
        QTest::newRow("random bytes")
            << randomBytes(4096, 3).replace('\r', 'r').replace('\n', 'n') << QStringList{};
    }
    void openProject()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad project.klt");
        QVERIFY(tf::test::writeFile(path, bytes));
        Engine engine(services, platform::silentAudioOutputFactory());
        MainWindow w(engine);
        w.show();
        messages.clear();
        // An entry present before opening; every row expects it to be replaced by the project's
        // lines.
        engine.projectList().replaceAll({"kept?"});
        dialog.queueAnswer({path});
        emit w.toolbar()->openProjectRequested();
        QVERIFY(messages.shown().isEmpty());
        if (entries.isEmpty())
            QCOMPARE(engine.projectList().count(), 1); // one line of 8-bit text
        else
            QCOMPARE(engine.projectList().entries(), entries);
        // Opening a project never writes to the project file.
        QCOMPARE(test::fileContents(path), bytes);
        verifyIdle(w);
    }
};

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
