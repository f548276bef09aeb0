// What counts as MPEG audio: a run of consecutive frames of one stream, never a sync word that
// happens to stand in other data.
#include "codec/MpegAudioHeader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using tf::codec::findFirstMpegFrame;

namespace {

// MPEG-1 Layer III, 44.1 kHz, joint stereo: 128 kbit/s (417 bytes a frame), 48 kHz, free format.
const QByteArray kHeader128k("\xFF\xFB\x90\x64", 4);
const QByteArray kHeader48k("\xFF\xFB\x94\x64", 4);
const QByteArray kHeaderFree("\xFF\xFB\x00\x64", 4);

QByteArray frame(const QByteArray& header, int length)
{
    return header + QByteArray(length - 4, '\0');
}

QByteArray frames(int count)
{
    return frame(kHeader128k, 417).repeated(count);
}

QByteArray otherData(int size, unsigned seed = 7)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

QByteArray id3v2(int bodySize)
{
    return QByteArray("ID3\x03\x00\x00", 6) + char((bodySize >> 21) & 0x7F) + char((bodySize >> 14) & 0x7F) +
           char((bodySize >> 7) & 0x7F) + char(bodySize & 0x7F) + QByteArray(bodySize, '\0');
}

} // namespace

class TestMpegAudioStart : public QObject
{
    Q_OBJECT
private slots:
    void findsAudioOnlyInARunOfFrames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("offset"); // of the first frame; -1: no MPEG audio
        QTest::addColumn<int>("bitrate");

        const QByteArray tail = "TAG" + QByteArray(125, ' ');
        QTest::newRow("four frames") << frames(4) << qint64(0) << 128000;
        QTest::newRow("frames after junk") << otherData(3000) + frames(6) << qint64(3000) << 128000;
        QTest::newRow("lone frame, the whole file") << frames(1) << qint64(0) << 128000;
        QTest::newRow("lone frame, cut off") << frames(1).left(200) << qint64(0) << 128000;
        QTest::newRow("ID3v2, two frames, ID3v1") << id3v2(500) + frames(2) + tail << qint64(510) << 128000;
        QTest::newRow("two frames, a cut, the stream again")
            << frames(2) + otherData(300) + frames(6) << qint64(0) << 128000;
        QTest::newRow("free format, four frames") << frame(kHeaderFree, 500).repeated(4) << qint64(0) << 0;

        QTest::newRow("lone frame, then other data") << frames(1) + otherData(5000) << qint64(-1) << 0;
        QTest::newRow("two frames, then other data") << frames(2) + otherData(5000) << qint64(-1) << 0;
        QTest::newRow("frame pair in other data")
            << otherData(3000) + frames(2) + otherData(3000, 8) << qint64(-1) << 0;
        QTest::newRow("three frames in other data")
            << otherData(3000) + frames(3) + otherData(3000, 8) << qint64(-1) << 0;
        QTest::newRow("frames of two rates")
            << frames(1) + frame(kHeader48k, 384) + frames(2) << qint64(-1) << 0;
        QTest::newRow("junk beyond the limit")
            << otherData(int(tf::codec::kMpegJunkLimitBytes) + 100) + frames(6) << qint64(-1) << 0;
        QTest::newRow("free-format headers inside other data")
            << otherData(1000) + frame(kHeaderFree, 500).repeated(4) + otherData(1000, 8) << qint64(-1) << 0;
        QTest::newRow("free-format headers at changing distances")
            << frame(kHeaderFree, 500) + frame(kHeaderFree, 700) + frame(kHeaderFree, 500) +
                   frame(kHeaderFree, 900)
            << qint64(-1) << 0;
    }
    void findsAudioOnlyInARunOfFrames()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, offset);
        QFETCH(int, bitrate);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("probe \"x\".mp3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const auto first = findFirstMpegFrame(path);
        QCOMPARE(first ? first->offset : qint64(-1), offset);
        if (first)
            QCOMPARE(first->bitrate, bitrate);
    }
};

QTEST_GUILESS_MAIN(TestMpegAudioStart)
#include "test_mpeg_audio_start.moc"
