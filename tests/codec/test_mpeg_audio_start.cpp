// What counts as MPEG audio: a run of consecutive frames of one stream, never a sync word that
// happens to stand in other data.
#include "Mp3Fixture.h"

#include "codec/MpegAudioHeader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tf::codec::findFirstMpegFrame;
using namespace tf::test;

namespace {

// Other MPEG-1 Layer III headers, joint stereo: 128 kbit/s at 48 kHz, and free format at 44.1 kHz.
const QByteArray kHeader48k("\xFF\xFB\x94\x64", 4);
// Bitrate index 0 marks free format, so the header gives no frame length; the free-format rows
// expect a reported bitrate of 0 and are accepted only when headers repeat at one fixed distance.
const QByteArray kHeaderFree("\xFF\xFB\x00\x64", 4);

// Identical copies of one 128 kbit/s frame, so each header stands exactly one frame length after
// the one before it.
QByteArray frames(int count)
{
    return mpegFrame(kHeader128k, kFrameBytes128k).repeated(count);
}

} // namespace

// Each row's bytes go into a file, and the test checks the offset findFirstMpegFrame reports, or
// that it reports nothing.
class TestMpegAudioStart : public QObject
{
    Q_OBJECT
private slots:
    void findsAudioOnlyInARunOfFrames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("offset"); // of the first frame; -1: no MPEG audio
        QTest::addColumn<int>("bitrate");

        // The 128 bytes of an ID3v1 trailer, which must not spoil the run of frames before it.
        const QByteArray tail = "TAG" + QByteArray(125, ' ');
        QTest::newRow("four frames") << frames(4) << qint64(0) << 128000;
        QTest::newRow("frames after junk") << noise(3000, 7) + frames(6) << qint64(3000) << 128000;
        QTest::newRow("lone frame, the whole file") << frames(1) << qint64(0) << 128000;
        // A lone frame counts when only the file's end follows it, even if that end cuts the frame
        // short.
        QTest::newRow("lone frame, cut off") << frames(1).left(200) << qint64(0) << 128000;
        // The 10-byte ID3v2 header plus its 500-byte body put the first frame at offset 510.
        QTest::newRow("ID3v2, two frames, ID3v1")
            << (id3v2Header(500) + QByteArray(500, '\0')) + frames(2) + tail << qint64(510) << 128000;
        // Two frames followed by noise are refused below, but here the stream resumes after the
        // cut, so offset 0 stands.
        QTest::newRow("two frames, a cut, the stream again")
            << frames(2) + noise(300, 7) + frames(6) << qint64(0) << 128000;
        QTest::newRow("free format, four frames")
            << mpegFrame(kHeaderFree, 500).repeated(4) << qint64(0) << 0;

        // A run this short that meets other data rather than the file's end is taken for a chance
        // sync word.
        QTest::newRow("lone frame, then other data") << frames(1) + noise(5000, 7) << qint64(-1) << 0;
        QTest::newRow("two frames, then other data") << frames(2) + noise(5000, 7) << qint64(-1) << 0;
        QTest::newRow("frame pair in other data")
            << noise(3000, 7) + frames(2) + noise(3000, 8) << qint64(-1) << 0;
        QTest::newRow("three frames in other data")
            << noise(3000, 7) + frames(3) + noise(3000, 8) << qint64(-1) << 0;
        // A header with another sample rate breaks the run: every frame must belong to one stream.
        QTest::newRow("frames of two rates")
            << frames(1) + mpegFrame(kHeader48k, 384) + frames(2) << qint64(-1) << 0;
        // Leading junk longer than kMpegJunkLimitBytes hides the frames after it.
        QTest::newRow("junk beyond the limit")
            << noise(int(tf::codec::kMpegJunkLimitBytes) + 100, 7) + frames(6) << qint64(-1) << 0;
        QTest::newRow("free-format headers inside other data")
            << noise(1000, 7) + mpegFrame(kHeaderFree, 500).repeated(4) + noise(1000, 8) << qint64(-1) << 0;
        // Free-format headers at varying distances give no frame length to follow, so no run
        // forms.
        QTest::newRow("free-format headers at changing distances")
            << mpegFrame(kHeaderFree, 500) + mpegFrame(kHeaderFree, 700) + mpegFrame(kHeaderFree, 500) +
                   mpegFrame(kHeaderFree, 900)
            << qint64(-1) << 0;
    }
    void findsAudioOnlyInARunOfFrames()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, offset);
        QFETCH(int, bitrate);
        QTemporaryDir dir;
        // Quotes in the name check that the probe opens the path exactly as given.
        const QString path = dir.filePath(QStringLiteral("probe \"x\".mp3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const auto first = findFirstMpegFrame(path);
        // An empty result compares as -1, matching the rows that expect no audio.
        QCOMPARE(first ? first->offset : qint64(-1), offset);
        if (first)
            QCOMPARE(first->bitrate, bitrate);
    }
};

QTEST_GUILESS_MAIN(TestMpegAudioStart)
#include "test_mpeg_audio_start.moc"
