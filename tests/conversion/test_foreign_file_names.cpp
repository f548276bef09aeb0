// A WAV and an MP3 whose names are not UTF-8 go the whole way with the real components: dropped
// into the list, played, encoded, decoded and read and tagged as the tag editor does.
#include "EngineRig.h"
#include "TestAudio.h"
#include "TestFiles.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/FilePaths.h"
#include "tags/Mp3Info.h"

#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf;
namespace fileNames = tf::core::fileNames;

namespace {

using Rig = test::AudibleEngineRig;

// libsndfile is given the name's raw bytes, so a name that is not UTF-8 reaches the file system
// unchanged; the result is the header's frame count, or -1 when the file cannot be opened.
sf_count_t wavFrames(const QString& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(fileNames::toBytes(path).constData(), SFM_READ, &info);
    if (!f)
        return -1;
    sf_close(f);
    return info.frames;
}

QStringList sortedEntries(const QString& folder)
{
    QStringList names;
    // Each path is reduced to its last component, in the order that entryPaths returns.
    for (const QString& path : core::files::entryPaths(folder))
        names.append(core::paths::fileName(path));
    return names;
}

} // namespace

class TestForeignFileNames : public QObject
{
    Q_OBJECT
private slots:
    void wholeWay()
    {
        tf::test::ForeignNamesTempDir dir;
        // The lone byte 0xE9 is not valid UTF-8, so the name works only if fromBytes carries it
        // through without conversion.
        const QString wav = dir.path() + '/' + fileNames::fromBytes("caf\xe9 \"x\".wav");
        const QString mp3 = dir.path() + '/' + fileNames::fromBytes("caf\xe9 \"x\".mp3");
        QVERIFY(test::writeSineWav(dir.filePath("tone.wav"), 44100, 2, 1.0));
        // The tone is written under a plain name and then moved, so the writer never sees the
        // foreign name; only the move does.
        QVERIFY(test::moveFile(dir.filePath("tone.wav"), wav));

        Rig r;
        r.storeSettings("10", "2");
        r.engine.addDroppedFiles({wav});
        QCOMPARE(r.list.entries(), QStringList{wav});
        r.list.setSelected(0, true);
        r.list.setCurrentIndex(0);
        r.transport.play();
        QVERIFY(r.device.isOpen());
        r.transport.stop();

        // The encoding run writes the MP3 beside the WAV. An empty message list means it reported
        // no failure, and more than 1000 bytes shows that audio was written.
        r.encoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        QVERIFY(core::files::factsOf(mp3).size > 1000);

        // A second rig starts with no state from the first, so the MP3 is reached only through its
        // name on disk.
        Rig d;
        d.engine.addDroppedFiles({mp3});
        d.list.setSelected(0, true);
        d.list.setCurrentIndex(0);
        d.transport.play();
        QVERIFY(d.state.playback.mp3Playing());
        d.transport.stop();
        QTRY_COMPARE(d.state.playback.playing, state::Playing::Nothing);
        d.decoding.run(); // over the WAV it came from
        QVERIFY2(d.messages.shown().isEmpty(), qPrintable(d.decoding.lastFailure()));
        const sf_count_t frames = wavFrames(wav);
        // The WAV should hold about the one second of 44100 Hz tone written at the start: between
        // 43218 and 48510 frames, leaving room for padding added by the encoder.
        QVERIFY2(frames > 44100 * 0.98 && frames < 44100 * 1.1, qPrintable(QString::number(frames)));
        // Outputs under the same bytes, no part file left.
        QCOMPARE(sortedEntries(dir.path()), (QStringList{fileNames::fromBytes("caf\xe9 \"x\".mp3"),
                                                         fileNames::fromBytes("caf\xe9 \"x\".wav")}));

        tags::Mp3Info info;
        QVERIFY(info.open(mp3));
        QCOMPARE(info.sampleRate(), 44100);
        info.setTitle(QString::fromUtf8("Caf\xc3\xa9"));
        QVERIFY(info.write());
        // Opening again makes the title comparison read what write put into the file.
        QVERIFY(info.open(mp3));
        QCOMPARE(info.title(), QString::fromUtf8("Caf\xc3\xa9"));
    }
};

QTEST_GUILESS_MAIN(TestForeignFileNames)
#include "test_foreign_file_names.moc"
