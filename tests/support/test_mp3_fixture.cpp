// The MP3 maker gives the kind of file asked for: the MPEG version of the sample rate, the
// channel mode, the length, and an Info or Xing frame that counts the audio frames.
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tf::test;

Q_DECLARE_METATYPE(tf::test::Tone)
Q_DECLARE_METATYPE(tf::test::Mp3Encoding)

namespace {

// Audio frames as ffprobe counts them (an Info or Xing frame is none); -1 when it fails.
int audioFrames(const QString& mp3)
{
    const QByteArray out =
        toolOutput(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                    QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), mp3});
    return out.isNull() ? -1 : out.trimmed().toInt();
}

quint32 bigEndian(const QByteArray& bytes, qsizetype at)
{
    quint32 v = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        v = (v << 8) | quint8(bytes.at(i));
    return v;
}

} // namespace

class TestMp3Fixture : public QObject
{
    Q_OBJECT
private slots:
    void givesTheFileAskedFor_data()
    {
        using Mode = Mp3Encoding::Mode;
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<Mp3Encoding>("encoding");
        QTest::addColumn<int>("version"); // the header's version bits: 0x18 MPEG-1, 0x10 MPEG-2, 0 MPEG-2.5
        QTest::addColumn<int>("mode");    // its channel mode bits: 0x40 joint stereo, 0xC0 mono
        QTest::addColumn<int>("rate");    // of the stream
        QTest::addColumn<QByteArray>("mark"); // of the first frame, "" when it is audio
        QTest::newRow("44.1 kHz stereo CBR")
            << Tone{2.0, 44100, 2} << Mp3Encoding().cbr(128) << 0x18 << 0x40 << 44100 << QByteArray("Info");
        QTest::newRow("no Info frame") << Tone{2.0, 44100, 2} << Mp3Encoding().cbr(128).withoutInfoFrame()
                                       << 0x18 << 0x40 << 44100 << QByteArray();
        QTest::newRow("VBR") << Tone{2.0, 44100, 2} << Mp3Encoding().vbr(2) << 0x18 << 0x40 << 44100
                             << QByteArray("Xing");
        QTest::newRow("down to 22.05 kHz mono")
            << Tone{1.0, 44100, 2} << Mp3Encoding().resampledTo(22050).in(Mode::Mono) << 0x10 << 0xC0 << 22050
            << QByteArray();
        QTest::newRow("22.05 kHz joint stereo") << Tone{1.0, 44100, 2} << Mp3Encoding().resampledTo(22050)
                                                << 0x10 << 0x40 << 22050 << QByteArray("Info");
        QTest::newRow("8 kHz, frames too small for an Info frame")
            << Tone{1.0, 8000, 1} << Mp3Encoding().cbr(16) << 0x00 << 0xC0 << 8000 << QByteArray();
    }
    void givesTheFileAskedFor()
    {
        QFETCH(Tone, tone);
        QFETCH(Mp3Encoding, encoding);
        QFETCH(int, version);
        QFETCH(int, mode);
        QFETCH(int, rate);
        QFETCH(QByteArray, mark);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.mp3"));
        QVERIFY(writeSineMp3(path, tone, encoding));
        const QByteArray mp3 = fileContents(path);
        QVERIFY(mp3.size() > 4);
        QCOMPARE(quint8(mp3.at(0)), quint8(0xFF));
        QCOMPARE(quint8(mp3.at(1)) & 0x18, version);
        QCOMPARE(quint8(mp3.at(3)) & 0xC0, mode);

        const int frames = audioFrames(path);
        const int samplesPerFrame = version == 0x18 ? 1152 : 576;
        const double expected = tone.seconds * rate;
        QVERIFY2(frames * samplesPerFrame >= expected &&
                     frames * samplesPerFrame < expected + 3 * samplesPerFrame,
                 qPrintable(QString::number(frames)));

        const qsizetype at = mp3.indexOf(mark.isEmpty() ? QByteArray("Info") : mark);
        const qsizetype other = mp3.indexOf(mark == "Xing" ? QByteArray("Info") : QByteArray("Xing"));
        QVERIFY(other < 0 || other > 200);
        if (mark.isEmpty()) {
            QVERIFY(at < 0 || at > 200);
            return;
        }
        QVERIFY(at > 0 && at < 40);
        // The frame count, filled in once the encoder knew it.
        QVERIFY(bigEndian(mp3, at + 4) & 1);
        QCOMPARE(bigEndian(mp3, at + 8), quint32(frames));
    }

    // A tone read from a WAV file encodes to the same bytes as the tone itself.
    void wavFileAndToneGiveTheSameBytes()
    {
        QTemporaryDir dir;
        for (int channels : {1, 2}) {
            const QString wav = dir.filePath(QStringLiteral("tone.wav"));
            QVERIFY(writeSineWav(wav, 44100, channels, 1.5, 440));
            const QByteArray fromWav = mp3FromSound(wav, Mp3Encoding().cbr(128));
            QVERIFY(!fromWav.isEmpty());
            QCOMPARE(fromWav, sineMp3(Tone{1.5, 44100, channels}, Mp3Encoding().cbr(128)));
        }
        QVERIFY(mp3FromSound(dir.filePath(QStringLiteral("absent.wav"))).isNull());
    }
};

QTEST_GUILESS_MAIN(TestMp3Fixture)
#include "test_mp3_fixture.moc"
