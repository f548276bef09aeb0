/*
 * Exercises Mp3Info from end to end. open() locates the first MPEG audio frame and any ID3v1 tag.
 * write() puts the tag's 128 bytes at the file's end, replacing a tag already there, and remove()
 * cuts them off, leaving every other byte as it was. initTestCase builds a 1 s CBR fixture that
 * copyOf copies for each test, so every test edits its own file. Results are checked against the
 * shared test files' tables and, where installed, against mutagen, the id3v2 tool and ffprobe
 * reading the saved tag. Writes and removes must be refused, with the bytes left alone, when the
 * file was replaced or changed, or held no MPEG audio when opened.
 */
#include "tags/Mp3Info.h"
#include "tags/TagEditorModel.h"

#include "CodecTestSupport.h"
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"
#include "TsvTable.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <sndfile.h>

using tf::codec::MpegAudioHeader;
using tf::tags::Mp3Info;
using tf::tags::Mp3OpenFailure;
using tf::tags::TagFailure;
using namespace tf::test;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// What an outside reader found in a file's ID3v1 tag; 'present' false when it found none.
struct ReadBack
{
    // Also false when the tool gave no output; callers tell the two cases apart by the error text.
    bool present = false;
    // Kept as the reader printed them; the year stays text, so an empty field is distinct from a
    // number.
    QString title, artist, album, comment, year;
    int genre = -1; // -1 when the reader gives none
};

// mutagen: the ID3v1 frames it builds, and the genre's number in its own list.
const char* const kMutagenScript = R"(
import sys, mutagen.id3 as m
try:
    t = m.ID3(sys.argv[1])
except m.ID3NoHeaderError:
    print("present=0"); sys.exit(0)
def one(k):
    f = t.getall(k)
    return str(f[0]) if f else ""
print("present=1")
for k, n in (("TIT2","title"),("TPE1","artist"),("TALB","album"),("COMM","comment"),("TDRC","year")):
    print(n + "=" + one(k).replace("\n", " "))
g = one("TCON")
print("genre=" + (str(m.TCON.GENRES.index(g)) if g in m.TCON.GENRES else "-1"))
)";

// Parses "key=value" lines. The key is everything before the first '=', so values may contain '='.
// Lines without '=' or starting with it are dropped, and a repeated key keeps its last value.
QHash<QString, QString> keyValues(const QString& text)
{
    QHash<QString, QString> kv;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            kv.insert(line.left(eq), line.mid(eq + 1));
    }
    return kv;
}

ReadBack readWithMutagen(const QString& path, QString* error)
{
    ReadBack r;
    const QByteArray out =
        toolOutput(kPython, {QStringLiteral("-c"), QString::fromUtf8(kMutagenScript), path}, error);
    // With no output the result is returned as not present; the caller's error text decides
    // whether the check counts.
    if (out.isNull())
        return r;
    const auto kv = keyValues(QString::fromUtf8(out));
    r.present = kv.value(QStringLiteral("present")) == QLatin1String("1");
    r.title = kv.value(QStringLiteral("title"));
    r.artist = kv.value(QStringLiteral("artist"));
    r.album = kv.value(QStringLiteral("album"));
    r.comment = kv.value(QStringLiteral("comment"));
    r.year = kv.value(QStringLiteral("year"));
    // A missing genre line counts as -1, the same as the script's answer for a name not in
    // mutagen's list.
    r.genre = kv.value(QStringLiteral("genre"), QStringLiteral("-1")).toInt();
    return r;
}

ReadBack readWithId3v2Tool(const QString& path, QString* error)
{
    ReadBack r;
    const QByteArray out = toolOutput(QStringLiteral("id3v2"), {QStringLiteral("-l"), path}, error);
    if (out.isNull())
        return r;
    // Each byte becomes one character, so a non-ASCII byte of the tag can compare against
    // Mp3Info's text.
    const QString text = QString::fromLatin1(out);
    r.present = text.contains(QLatin1String("id3v1 tag info"));
    const auto field = [&](const QString& pattern) {
        const auto m = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    // Title, album and comment capture exactly 30 characters and then trim, so text after the
    // field on the same line is left out; a shorter line gives no match and an empty string.
    r.title = field(QStringLiteral("^Title  : (.{30})"));
    // The artist runs to the end of its line and has no ^ anchor, so it is found anywhere in a
    // line.
    r.artist = field(QStringLiteral("Artist: (.*)$"));
    r.album = field(QStringLiteral("^Album  : (.{30})"));
    r.comment = field(QStringLiteral("^Comment: (.{30})"));
    r.year = field(QStringLiteral("Year: ([^,]*),"));
    // The genre is the number in parentheses; with no match toInt gives 0, not -1.
    r.genre = field(QStringLiteral("Genre: .*\\((\\d+)\\)")).toInt();
    return r;
}

QHash<QString, QString> ffprobeTags(const QString& path, QString* error)
{
    const QByteArray out =
        toolOutput(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format_tags"), QStringLiteral("-of"),
                    QStringLiteral("default=noprint_wrappers=1"), path},
                   error);
    QHash<QString, QString> tags;
    if (out.isNull())
        return tags;
    const auto kv = keyValues(QString::fromUtf8(out));
    // The "TAG:" prefix is stripped so callers look up plain names such as "title".
    for (auto it = kv.cbegin(); it != kv.cend(); ++it)
        tags.insert(it.key().startsWith(QLatin1String("TAG:")) ? it.key().mid(4) : it.key(), it.value());
    // Marks that a run gave output even when the file has no tags at all.
    tags.insert(QStringLiteral("ran"), QStringLiteral("1"));
    return tags;
}

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// A minimal ID3v2.3 tag with one TIT2 frame, padded to 'padding' extra bytes.
QByteArray id3v2Tag(const QByteArray& title, int padding)
{
    QByteArray frame("TIT2");
    const int frameSize = title.size() + 1;
    // The 4-byte frame size is written big-endian in its two low bytes only, so titles can be at
    // most 65534 bytes. It counts the encoding byte, hence title.size() + 1: "ID3v2 title" gives
    // 12.
    frame.append(char(0)).append(char(0)).append(char(frameSize >> 8)).append(char(frameSize & 0xFF));
    // Two zero flag bytes, then encoding byte 0, then the title without a terminator.
    frame.append(char(0)).append(char(0)).append(char(0)).append(title);
    // The padding follows the frame inside the tag, so the size given to id3v2Header covers it: 22
    // frame bytes plus 300 padding make 322.
    frame.append(QByteArray(padding, '\0'));
    return id3v2Header(int(frame.size())) + frame;
}

// Makes 'path' unwritable even for the superuser where the file system allows it.
} // namespace

class TestMp3Info : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString fixture_; // a 1 s CBR MP3 without any tag

    QString copyOf(const QString& name)
    {
        const QString p = dir_.filePath(name);
        // QFile::copy does not overwrite, so a copy left by an earlier test is removed first.
        QFile::remove(p);
        if (!QFile::copy(fixture_, p))
            return {};
        // Owner read/write lets later writes succeed whatever permissions the copy carried over.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return p;
    }

    static void fillTag(Mp3Info& info)
    {
        // Exactly 30 characters fill the title field with no NUL. The ö checks a non-ASCII byte,
        // and genre 7 is "Hip-Hop", which the ffprobe check expects.
        info.setTitle(QStringLiteral("A title of exactly thirty chrs"));
        info.setArtist(QStringLiteral("Bj\u00F6rk Test"));
        info.setAlbum(QStringLiteral("Album"));
        info.setComment(QStringLiteral("Short comment"));
        info.setYear(1999);
        info.setGenre(7);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        fixture_ = dir_.filePath(QStringLiteral("fixture.mp3"));
        QVERIFY(writeSineMp3(fixture_, {}, Mp3Encoding().cbr(128).withoutInfoFrame()));
    }

    void headerOfGeneratedFile()
    {
        Mp3Info info;
        QVERIFY(info.open(fixture_).ok());
        QCOMPARE(info.layer(), QStringLiteral("3"));
        QCOMPARE(info.sampleRate(), 44100);
        QCOMPARE(info.bitrate(), 128000);
        QVERIFY(!info.protection());
        QVERIFY(!info.hasTag());
        // 255 and 0 are what a file without a tag reports for genre and year.
        QCOMPARE(info.genre(), qint16(255));
        QCOMPARE(info.year(), qint16(0));
    }

    void streamFacts_data()
    {
        QTest::addColumn<QByteArray>("mp3");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<bool>("vbr");
        QTest::addColumn<bool>("gapless"); // the delay and padding are known: 1 s of samples
        // Below 56 kbit/s mono a frame of the stream is too small for the encoder's Info frame,
        // which takes a frame of a larger bitrate: that frame's bitrate is not the stream's.
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("mono.wav"));
        // One second of 440 Hz mono at 44.1 kHz, encoded below at each low bitrate.
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 1.0, 440));
        for (const int kbps : {32, 48}) {
            const QString mp3 = dir.filePath(QStringLiteral("mono.mp3"));
            // An empty result from encodeFile means the encode succeeded.
            QVERIFY(encodeFile(wav, mp3, kbps * 1000, false).isEmpty());
            // The expected bitrate is the one requested, not that of the Info frame's larger
            // frame, and the delay is known, so gapless is true.
            QTest::addRow("ours, CBR %d mono, Info frame", kbps)
                << fileContents(mp3) << kbps * 1000 << false << true;
        }
        QTest::newRow("CBR 128, no Info frame")
            << sineMp3({}, Mp3Encoding().cbr(128).withoutInfoFrame()) << 128000 << false << false;
        // -1 tells streamFacts to compute the expected average instead of comparing a fixed value.
        QTest::newRow("VBR, Xing frame")
            << sineMp3({1.0, 44100, 2}, Mp3Encoding().vbr(5)) << -1 << true << true;
        // Free format: 600-byte frames at 44.1 kHz are 600 * 8 * 44100 / 1152 bit/s.
        QByteArray free;
        for (int i = 0; i < 8; ++i)
            free += mpegFrame(QByteArray("\xFF\xFB\x00\x64", 4), 600);
        // 600 * 8 * 44100 / 1152 = 183750 bit/s exactly.
        QTest::newRow("free format") << free << 183750 << false << false;
    }

    // The stream's bitrate is its audio frames': not a length frame's, a VBR stream's average,
    // a free-format stream's from its frame length; the tag editor's label shows the same.
    void streamFacts()
    {
        QFETCH(QByteArray, mp3);
        QFETCH(int, bitrate);
        QFETCH(bool, vbr);
        QFETCH(bool, gapless);
        QVERIFY(!mp3.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("stream.mp3"));
        QVERIFY(writeFile(path, mp3));
        Mp3Info info;
        QVERIFY(info.open(path).ok());
        const tf::codec::MpegStream& stream = *info.stream();
        QCOMPARE(stream.vbr, vbr);
        if (bitrate < 0) {
            const double seconds =
                double(stream.frames) * stream.samplesPerFrame / stream.firstAudio.sampleRate;
            // The expected VBR figure is audio bytes over playing time. Seconds are frames times
            // samples per frame over the sample rate, and the bits per second are rounded to the
            // nearest integer.
            QCOMPARE(info.bitrate(), int(std::lround(stream.audioBytes * 8 / seconds)));
            // The average must differ from the first frame's bitrate, so a figure taken from that
            // frame alone is caught.
            QVERIFY(info.bitrate() != stream.firstFrame.bitrate);
        } else {
            QCOMPARE(info.bitrate(), bitrate);
        }
        QCOMPARE(stream.encoderDelay.has_value(), gapless);
        // With the delay and padding known, the sample count is trimmed to exactly one second;
        // without them it is every frame's full count.
        if (gapless) // one second
            QCOMPARE(stream.samples(), qint64(stream.firstAudio.sampleRate));
        else
            QCOMPARE(stream.samples(), stream.frames * stream.samplesPerFrame);
        tf::tags::TagEditorModel model;
        model.read(path);
        // The last label is the bitrate, formatted in the C locale from Mp3Info's figure, so the
        // editor shows the same value.
        QCOMPARE(model.headerLabels(QLocale::c())->constLast(),
                 QStringLiteral("Bitrate: ") +
                     tf::tags::HeaderFormat::shortDecimal(info.bitrate() / 1000.0, QLocale::c()) +
                     QStringLiteral(" kbits/sec"));
    }

    // Header values and tag presence of the shared test files against their published values.
    void headerOfSharedFiles()
    {
        const QString data = sharedTestData();
        if (data.isEmpty())
            QSKIP("The shared test files are absent (TUNEFOLD_TESTDATA); their headers are not checked.");
        const auto rows = readTsv(data + QStringLiteral("/mpeg/expected.tsv"));
        QVERIFY2(!rows.isEmpty(), "mpeg/expected.tsv is missing or empty");
        for (const auto& row : rows) {
            const QString file = row.value(QStringLiteral("file"));
            const QByteArray where = file.toUtf8();
            const QString path = data + QLatin1Char('/') + file;
            Mp3Info info;
            const bool opened = info.open(path).ok();
            const QString id3v1 = row.value(QStringLiteral("id3v1"));
            // The tag counts as present only for rows whose ID3v1 version is 1.0 or 1.1. The check
            // comes before the open result, so it also holds for files without audio.
            QVERIFY2(info.hasTag() == (id3v1 == QLatin1String("1.0") || id3v1 == QLatin1String("1.1")),
                     where.constData());
            if (info.hasTag()) {
                QVERIFY2(info.title() == row.value(QStringLiteral("id3v1_title")), where.constData());
                QVERIFY2(info.genre() == row.value(QStringLiteral("id3v1_genre")).toInt(), where.constData());
                QVERIFY2(info.track() == row.value(QStringLiteral("id3v1_track")).toInt(), where.constData());
            }
            // Rows without a sync rule are files with no MPEG frame: open must fail and leave the
            // layer empty.
            if (row.value(QStringLiteral("sync_rule")) == QLatin1String("none")) {
                QVERIFY2(!opened, where.constData());
                QCOMPARE(info.layer(), QString());
                continue;
            }
            QVERIFY2(opened, where.constData());
            const QString version = row.value(QStringLiteral("mpeg_version"));
            const auto v = info.header()->version;
            QVERIFY2((version == QLatin1String("1") && v == MpegAudioHeader::Version::Mpeg1) ||
                         (version == QLatin1String("2") && v == MpegAudioHeader::Version::Mpeg2) ||
                         (version == QLatin1String("2.5") && v == MpegAudioHeader::Version::Mpeg25),
                     where.constData());
            QVERIFY2(info.header()->offset == row.value(QStringLiteral("first_frame_offset")).toLongLong(),
                     where.constData());
            QVERIFY2(info.layer() == row.value(QStringLiteral("layer")), where.constData());
            QVERIFY2(info.sampleRate() == row.value(QStringLiteral("sample_rate")).toInt(),
                     where.constData());
            // The bitrate is the audio frames': a CBR stream's own, a VBR one's average, a free
            // format one's from its frame length. The mpg123 tool's figure for free format (in
            // whole kbit/s) is that of a frame 4 bytes longer: 144 bytes a frame per bit/s per
            // sample/s at MPEG-1 layers II and III.
            QStringList seen = row.value(QStringLiteral("bitrates_seen")).split(QLatin1Char(','));
            const QString lengthFrame = row.value(QStringLiteral("vbr_header"));
            // A single bitrate of 0 marks free format.
            if (seen == QStringList{QStringLiteral("0")}) {
                const int mpg123 = row.value(QStringLiteral("mpg123"))
                                       .section(QStringLiteral("br="), 1)
                                       .section(QLatin1Char(' '), 0, 0)
                                       .toInt();
                // Following the comment above, mpg123's frame is 4 bytes longer. 4 * sample rate /
                // 144 bit/s is subtracted before comparing within 500 bit/s: for 44100 Hz that is
                // 1225.
                const int headerBitrate = 4 * info.sampleRate() / 144;
                QVERIFY2(qAbs(info.bitrate() - (mpg123 * 1000 - headerBitrate)) < 500, where.constData());
                QVERIFY2(info.stream()->freeFormat && !info.stream()->vbr, where.constData());
            } else if (seen.size() == 1 && lengthFrame != QLatin1String("Xing") &&
                       lengthFrame != QLatin1String("VBRI")) {
                // One bitrate and no Xing or VBRI header mean a CBR stream, whose bitrate must
                // match exactly.
                QVERIFY2(info.bitrate() == seen[0].toInt() * 1000, where.constData());
                QVERIFY2(!info.stream()->vbr, where.constData());
            } else {
                QVERIFY2(info.stream()->vbr, where.constData());
                // The bitrates seen leave out a cut-off last frame, which the average counts.
                const int lowest = row.value(QStringLiteral("last_frame_truncated")) == QLatin1String("1")
                                       ? 8
                                       : seen.constFirst().toInt();
                // A VBR average must lie within 1 kbit/s of the lowest and highest bitrates seen.
                // A truncated last frame lowers the floor to 8 kbit/s.
                QVERIFY2(info.bitrate() >= lowest * 1000 - 1000 &&
                             info.bitrate() <= seen.constLast().toInt() * 1000 + 1000,
                         where.constData());
            }
            QVERIFY2(info.protection() == (row.value(QStringLiteral("crc_protected")) == QLatin1String("1")),
                     where.constData());
            QVERIFY2(info.copyright() == (row.value(QStringLiteral("copyright")) == QLatin1String("1")),
                     where.constData());
            QVERIFY2(info.original() == (row.value(QStringLiteral("original")) == QLatin1String("1")),
                     where.constData());
        }
    }

    void openFailures()
    {
        const QString empty = dir_.filePath(QStringLiteral("empty.mp3"));
        QVERIFY(writeFile(empty, QByteArray()));
        const QString zeros = dir_.filePath(QStringLiteral("zeros.mp3"));
        QVERIFY(writeFile(zeros, QByteArray(5000, '\0')));
        const QString truncated = dir_.filePath(QStringLiteral("truncated.mp3"));
        QVERIFY(writeFile(truncated, fileContents(fixture_).left(3)));
        const QString hugeId3 = dir_.filePath(QStringLiteral("huge id3 'tag'.mp3"));
        // Begins with an ID3v2 header followed by only 2000 audio bytes; open must still report no
        // MPEG frame.
        QVERIFY(writeFile(hugeId3, QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) +
                                       fileContents(fixture_).left(2000)));

        const QString missing = dir_.filePath(QStringLiteral("missing.mp3"));
        const QString unreadable = dir_.filePath(QStringLiteral("unreadable.mp3"));
        QVERIFY(QFile::copy(fixture_, unreadable));
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
        // The superuser can open files without read permission, so in that case the unreadable
        // file is left out.
        const bool canReadAnyway = QFile(unreadable).open(QIODevice::ReadOnly); // run as root

        // One Mp3Info serves every open, so each failure must also clear what an earlier open
        // found.
        Mp3Info info;
        for (const QString& p : {missing, dir_.path(), unreadable}) {
            if (p == unreadable && canReadAnyway)
                continue;
            const auto r = info.open(p);
            QCOMPARE(r.code(), Mp3OpenFailure::CannotRead);
            // The reason must name the path of the file that failed.
            QVERIFY2(r.reason().contains(p), qPrintable(r.reason()));
            QCOMPARE(info.layer(), QString());
        }
        for (const QString& p : {empty, zeros, truncated, hugeId3}) {
            const auto r = info.open(p);
            QCOMPARE(r.code(), Mp3OpenFailure::NoMpegFrame);
            // The message wraps the path in double quotes and must match exactly, single quotes in
            // the name included.
            QCOMPARE(r.reason(), QStringLiteral("\"%1\" holds no MPEG audio").arg(p));
            QVERIFY(!info.hasTag());
            QCOMPARE(info.bitrate(), 0);
        }
    }

    // A file named .mp3 that holds no MPEG audio shows no made-up header: it is no MPEG audio,
    // as an empty one is.
    void misnamedFilesShowNoHeader()
    {
        QTemporaryDir dir;
        QString error;
        const auto files = writeMisnamedMp3Files(dir.path(), &error);
        QVERIFY2(!files.empty(), qPrintable(error));
        for (const MisnamedFile& file : files) {
            Mp3Info info;
            const QByteArray what = file.what.toUtf8();
            QVERIFY2(info.open(file.path).code() == Mp3OpenFailure::NoMpegFrame, what.constData());
            QVERIFY2(info.layer().isEmpty() && info.sampleRate() == 0, what.constData());
        }
    }

    void saveWithoutTagAppendsTrailerOnly()
    {
        // Spaces and quotes in the name check that the path reaches the file system as it is.
        const QString p = copyOf(QStringLiteral("no tag \"quoted\" name.mp3"));
        const QByteArray before = fileContents(p);
        Mp3Info info;
        QVERIFY(info.open(p).ok());
        fillTag(info);
        const auto r = info.write();
        QVERIFY2(r.ok(), qPrintable(r.reason()));

        const QByteArray after = fileContents(p);
        QCOMPARE(after.size(), before.size() + 128);
        // Equal hashes of the prefix prove the audio bytes are untouched and only 128 bytes were
        // appended.
        QCOMPARE(sha1(after.left(before.size())), sha1(before));
        QCOMPARE(after.mid(before.size(), 3), QByteArray("TAG"));

        Mp3Info again;
        QVERIFY(again.open(p).ok());
        QVERIFY(again.hasTag());
        QCOMPARE(again.title(), QStringLiteral("A title of exactly thirty chrs"));
        QCOMPARE(again.artist(), QStringLiteral("Bj\u00F6rk Test"));
        QCOMPARE(again.year(), qint16(1999));
        QCOMPARE(again.genre(), qint16(7));

        // A second save replaces the trailer instead of adding one.
        again.setTitle(QStringLiteral("Other"));
        QVERIFY(again.write().ok());
        QCOMPARE(QFileInfo(p).size(), before.size() + 128);
    }

    void savedTagReadsBackInOtherTools()
    {
        const QString p = copyOf(QStringLiteral("crosscheck.mp3"));
        Mp3Info info;
        QVERIFY(info.open(p).ok());
        fillTag(info);
        QVERIFY(info.write().ok());

        // Counts the tools that ran: a missing tool gives a warning, and the test is skipped only
        // when none ran.
        int ran = 0;
        QString error;
        const ReadBack m = readWithMutagen(p, &error);
        if (error.isEmpty()) {
            ++ran;
            QVERIFY(m.present);
            QCOMPARE(m.title, info.title());
            QCOMPARE(m.artist, info.artist());
            QCOMPARE(m.album, info.album());
            QCOMPARE(m.comment, info.comment());
            QCOMPARE(m.year, QStringLiteral("1999"));
            // mutagen gives the genre as its index in its own list, which must also be 7.
            QCOMPARE(m.genre, 7);
        } else {
            qWarning("mutagen cross-check skipped: %s", qPrintable(error));
        }
        error.clear();
        const ReadBack i = readWithId3v2Tool(p, &error);
        if (error.isEmpty()) {
            ++ran;
            QVERIFY(i.present);
            QCOMPARE(i.title, info.title());
            QCOMPARE(i.artist, info.artist());
            QCOMPARE(i.album, info.album());
            QCOMPARE(i.comment, info.comment());
            QCOMPARE(i.year, QStringLiteral("1999"));
            QCOMPARE(i.genre, 7);
        } else {
            qWarning("id3v2 cross-check skipped: %s", qPrintable(error));
        }
        error.clear();
        const auto f = ffprobeTags(p, &error);
        if (error.isEmpty()) {
            ++ran;
            QCOMPARE(f.value(QStringLiteral("title")), info.title());
            // ffprobe takes ID3v1 bytes for UTF-8 and shows each other byte as U+FFFD.
            QString artist = info.artist();
            for (QChar& c : artist)
                c = c.unicode() < 0x80 ? c : QChar(QChar::ReplacementCharacter);
            QCOMPARE(f.value(QStringLiteral("artist")), artist);
            QCOMPARE(f.value(QStringLiteral("album")), info.album());
            QCOMPARE(f.value(QStringLiteral("comment")), info.comment());
            QCOMPARE(f.value(QStringLiteral("date")), QStringLiteral("1999"));
            // ffprobe shows genre byte 7 by name.
            QCOMPARE(f.value(QStringLiteral("genre")), QStringLiteral("Hip-Hop"));
        } else {
            qWarning("ffprobe cross-check skipped: %s", qPrintable(error));
        }
        if (ran == 0)
            QSKIP("None of mutagen, id3v2 and ffprobe could be run.");

        // Year 0 is an empty field: no reader sees a year.
        info.setYear(0);
        QVERIFY(info.write().ok());
        // Year 0 writes four NUL bytes at offset 93 of the trailer, not "0000".
        QCOMPARE(fileContents(p).right(128).mid(93, 4), QByteArray(4, '\0'));
        error.clear();
        const ReadBack noYear = readWithMutagen(p, &error);
        if (error.isEmpty())
            QCOMPARE(noYear.year, QString());

        // Removed, the tag is gone for all of them.
        QVERIFY(info.remove().ok());
        error.clear();
        const ReadBack gone = readWithMutagen(p, &error);
        if (error.isEmpty())
            QVERIFY(!gone.present);
        error.clear();
        const ReadBack gone2 = readWithId3v2Tool(p, &error);
        if (error.isEmpty())
            QVERIFY(!gone2.present);
        error.clear();
        const auto gone3 = ffprobeTags(p, &error);
        if (error.isEmpty()) {
            QVERIFY(!gone3.contains(QStringLiteral("title")));
            QVERIFY(!gone3.contains(QStringLiteral("artist")));
        }
    }

    void removeCutsTrailerOnly()
    {
        const QString p = copyOf(QStringLiteral("remove.mp3"));
        const QByteArray audio = fileContents(p);
        Mp3Info info;
        QVERIFY(info.open(p).ok());
        fillTag(info);
        QVERIFY(info.write().ok());
        QVERIFY(info.remove().ok());
        // A write followed by a remove must restore the original bytes exactly.
        QCOMPARE(fileContents(p), audio);
        QVERIFY(!info.hasTag());
        // Nothing to remove is no failure, and changes nothing.
        QVERIFY(info.remove().ok());
        QCOMPARE(fileContents(p), audio);
    }

    void otherTagsAndAudioStayAsTheyAre()
    {
        const QString p = dir_.filePath(QStringLiteral("with-id3v2.mp3"));
        const QByteArray head = id3v2Tag("ID3v2 title", 300);
        const QByteArray body = head + fileContents(fixture_);
        QVERIFY(writeFile(p, body));
        Mp3Info info;
        QVERIFY(info.open(p).ok());
        // The first frame starts right after the ID3v2 tag, so the header offset equals the tag's
        // size.
        QCOMPARE(info.header()->offset, qint64(head.size()));
        fillTag(info);
        QVERIFY(info.write().ok());
        // Everything before the new trailer, ID3v2 tag and audio alike, is unchanged.
        QCOMPARE(sha1(fileContents(p).left(body.size())), sha1(body));
        QVERIFY(info.remove().ok());
        QCOMPARE(fileContents(p), body);

        // An APEv2 tag before the ID3v1 tag stays where it is.
        const QString data = sharedTestData();
        if (data.isEmpty())
            QSKIP("The shared test files are absent; the APEv2 case is not checked.");
        const QString ape = dir_.filePath(QStringLiteral("ape-id3v1.mp3"));
        QFile::remove(ape);
        QVERIFY(QFile::copy(data + QStringLiteral("/mpeg/taglib/ape-id3v1.mp3"), ape));
        QFile::setPermissions(ape, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray original = fileContents(ape);
        QVERIFY(info.open(ape).ok());
        QVERIFY(info.hasTag());
        info.setArtist(QStringLiteral("New artist"));
        QVERIFY(info.write().ok());
        const QByteArray written = fileContents(ape);
        // The size stays the same because the existing ID3v1 tag is overwritten in place rather
        // than a new one appended.
        QCOMPARE(written.size(), original.size());
        QCOMPARE(sha1(written.left(original.size() - 128)), sha1(original.left(original.size() - 128)));
        QVERIFY(info.remove().ok());
        // Removing cuts exactly the last 128 bytes and keeps the APEv2 tag.
        QCOMPARE(fileContents(ape), original.left(original.size() - 128));
        // With the ID3v1 tag gone the file ends in the APEv2 footer, which is no ID3v1 tag.
        QVERIFY(info.open(ape).ok());
        QVERIFY(!info.hasTag());
    }

    void trackGenreAndOddYearSurviveASave()
    {
        const QString p = copyOf(QStringLiteral("v11.mp3"));
        tf::tags::Id3v1Tag t;
        t.title = QStringLiteral("T");
        t.comment = QStringLiteral("c");
        t.track = 9;
        t.genre = 147;
        // A year with a non-digit reads as 0 but must be written back as it is while the year is
        // not edited.
        t.rawYear = QByteArray("19?7");
        QVERIFY(writeFile(p, fileContents(p) + t.render()));

        Mp3Info info;
        QVERIFY(info.open(p).ok());
        QCOMPARE(info.track(), 9);
        QCOMPARE(info.genre(), qint16(147));
        QCOMPARE(info.year(), qint16(0));
        // 28 characters leave the zero byte and the track byte free, so track 9 survives the save.
        info.setComment(QStringLiteral("A comment of 28 characters.."));
        QVERIFY(info.write().ok());
        QVERIFY(info.open(p).ok());
        QCOMPARE(info.track(), 9);
        QCOMPARE(info.genre(), qint16(147));
        QCOMPARE(fileContents(p).right(128).mid(93, 4), QByteArray("19?7"));

        // A changed year is written as a number; a comment of 30 characters leaves no room.
        info.setYear(2001);
        info.setComment(QString(30, QLatin1Char('z')));
        QVERIFY(info.write().ok());
        QVERIFY(info.open(p).ok());
        QCOMPARE(info.year(), qint16(2001));
        // A 30-character comment takes bytes 125 and 126, so the track reads back as 0.
        QCOMPARE(info.track(), 0);
        QCOMPARE(info.comment(), QString(30, QLatin1Char('z')));
    }

    // Writing and removing act on the file that open() read only: one replaced or changed
    // since, or one without MPEG audio, is refused with the reason and left as it is.
    void writesOnlyTheFileRead_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        const int changed = int(TagFailure::FileChanged);
        QTest::newRow("a WAV moved over it") << 0 << changed << "replaced";
        QTest::newRow("another MP3 moved over it") << 1 << changed << "replaced";
        QTest::newRow("a WAV written into it") << 2 << changed << "changed";
        QTest::newRow("rewritten, same size, later") << 3 << changed << "changed";
        QTest::newRow("no MPEG audio when read") << 4 << int(TagFailure::NotMpegAudio) << "no MPEG audio";
    }
    void writesOnlyTheFileRead()
    {
        QFETCH(int, change);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QString p = copyOf(QStringLiteral("held while changed.mp3"));
        const QString other = dir_.filePath(QStringLiteral("other"));
        tf::tags::Id3v1Tag tag;
        tag.title = QStringLiteral("Read");
        // Change 4 puts 3000 'x' bytes before the tag: the file has no audio, yet its tag is still
        // read.
        QVERIFY(writeFile(p, (change == 4 ? QByteArray(3000, 'x') : fileContents(p)) + tag.render()));
        Mp3Info info;
        QCOMPARE(info.open(p).ok(), change != 4);
        QCOMPARE(info.title(), QStringLiteral("Read"));
        info.setTitle(QStringLiteral("Written"));

        QFile::remove(other);
        // Changes 0 and 2 use a short WAV, 1 and 3 a copy of the fixture.
        if (change == 0 || change == 2)
            QVERIFY(writeSineWav(other, 44100, 2, 0.2));
        else
            QVERIFY(QFile::copy(fixture_, other));
        if (change == 0 || change == 1) {
            // rename puts another file at the path, so the file opened is no longer the one found
            // there.
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(p).constData()) == 0);
        } else if (change == 2) {
            QVERIFY(writeFile(p, fileContents(other)));
        } else if (change == 3) {
            // Same size with one byte altered and the modification time moved 60 s ahead, so only
            // the content and the later time differ from what was read.
            QByteArray same = fileContents(p);
            same[same.size() - 100] = 'Z';
            QVERIFY(writeFile(p, same));
            QFile file(p);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
        }
        // Both refused calls must leave exactly these bytes.
        const QByteArray before = fileContents(p);

        const auto written = info.write();
        QCOMPARE(int(written.code()), code);
        QVERIFY2(written.reason().contains(reason), qPrintable(written.reason()));
        // remove is refused with the same code as write.
        const auto removed = info.remove();
        QCOMPARE(int(removed.code()), code);
        QCOMPARE(fileContents(p), before);
    }

    void failedWritesLeaveTheFileAlone()
    {
        Mp3Info info;
        // Before any open there is no file to act on.
        QCOMPARE(info.write().code(), TagFailure::NoFile);

        // Removed after it was opened: the write fails and no file is created.
        const QString gone = copyOf(QStringLiteral("gone.mp3"));
        QVERIFY(info.open(gone).ok());
        QVERIFY(QFile::remove(gone));
        auto r = info.write();
        QCOMPARE(r.code(), TagFailure::CannotOpen);
        QVERIFY(r.reason().contains(QStringLiteral("No such file")));
        // The failed write must not create the file anew.
        QVERIFY(!QFile::exists(gone));
        QCOMPARE(info.remove().code(), TagFailure::CannotOpen);
        QVERIFY(!QFile::exists(gone));

        // Replaced by a folder.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("gone.mp3")));
        QVERIFY(!info.write().ok());
        QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("gone.mp3")));

        // Read-only.
        const QString ro = copyOf(QStringLiteral("read-only.mp3"));
        fillTag(info);
        QVERIFY(info.open(ro).ok());
        fillTag(info);
        // A first save while the file is writable gives the tag that the read-only attempt would
        // replace.
        QVERIFY(info.write().ok());
        const QByteArray before = fileContents(ro);
        // When the file cannot be made unwritable, the attempt is undone and the case skipped.
        if (!makeReadOnly(ro)) {
            undoReadOnly(ro);
            QSKIP("This user can write to read-only files and chattr is not available; "
                  "the read-only case is not checked.");
        }
        info.setTitle(QStringLiteral("changed"));
        r = info.write();
        const auto removed = info.remove();
        const QByteArray after = fileContents(ro);
        // Permissions are restored before the checks, because a failing QCOMPARE returns at once
        // and would otherwise leave the file unwritable.
        undoReadOnly(ro);
        QCOMPARE(r.code(), TagFailure::CannotOpen);
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(removed.code(), TagFailure::CannotOpen);
        QCOMPARE(after, before);
    }
};

QTEST_GUILESS_MAIN(TestMp3Info)
#include "test_mp3_info.moc"
