#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagEditorModel.h"

#include "Mp3Fixture.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;
using namespace tf::tags;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Writes an ID3v2 tag with mutagen: a title of 60 characters, a Cyrillic artist, a cover, lyrics,
// a track number, replay gain, a private frame, a comment, a year and a genre. Arguments: the
// file, the version (3 or 4), the padding in bytes.
const QString kWriteTag = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, APIC, USLT, TRCK, TXXX, PRIV, COMM, TDRC, TCON
path, version, padding = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
t = ID3()
t.add(TIT2(encoding=1, text="A title of sixty characters, twice as long as ID3v1 can hold"))
t.add(TPE1(encoding=1, text="\u041f\u0451\u0442\u0440 \u0427\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439"))
t.add(TALB(encoding=0, text="Album"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=bytes(range(256)) * 12))
t.add(USLT(encoding=1, lang="eng", desc="", text="la la la"))
t.add(TRCK(encoding=0, text="4/12"))
t.add(TXXX(encoding=0, desc="replaygain_track_gain", text="-6.50 dB"))
t.add(PRIV(owner="tunefold@test", data=b"\x00\x01\x02\xff"))
t.add(COMM(encoding=0, lang="eng", desc="", text="old comment"))
t.add(TDRC(encoding=0, text="1999"))
t.add(TCON(encoding=0, text="Rock"))
t.save(path, v2_version=version, v1=0, padding=lambda info: padding)
)");

// Prints the ID3v2 tag's version and each frame (its content, repr) by its key, as mutagen reads
// it (a 2.3 tag's frames by their 2.4 names).
const QString kDumpTag = QStringLiteral(R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1], load_v1=False)
print(json.dumps({"version": t.version[1], "frames": {k: repr(f) for k, f in t.items()}}))
)");

} // namespace

class TestId3v2TagEditing : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QByteArray audio_;

    QString fileWithId3v2(const QString& name, int version, int padding, bool id3v1 = false)
    {
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        Id3v1Tag tag;
        tag.title = QStringLiteral("v1 title");
        tag.genre = 13;
        if (!test::writeFile(path, audio_))
            return {};
        if (test::runTool(kPython, {QStringLiteral("-c"), kWriteTag, path, QString::number(version),
                                    QString::number(padding)}) != 0)
            return {};
        if (id3v1 && !test::writeFile(path, test::fileContents(path) + tag.render()))
            return {};
        return path;
    }

    static QJsonObject dump(const QString& path)
    {
        QString error;
        const QByteArray out = test::toolOutput(kPython, {QStringLiteral("-c"), kDumpTag, path}, &error);
        return QJsonDocument::fromJson(out).object();
    }

    // The size of the ID3v2 tag at the start of bytes (header included, no footer).
    static int tagSize(const QByteArray& bytes)
    {
        int size = 0;
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (static_cast<uchar>(bytes.at(i)) & 0x7f);
        return size + 10;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(kPython) ||
            test::runTool(kPython, {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
            QSKIP("SKIP: python3-mutagen is not installed (scripts/setup.sh installs it)");
        QVERIFY(dir_.isValid());
        const QString fixture = dir_.filePath(QStringLiteral("fixture.mp3"));
        QVERIFY(test::writeSineMp3(fixture, {}, test::Mp3Encoding().cbr(128)));
        audio_ = test::fileContents(fixture);
    }

    // An edit reaches the ID3v2 tag in its own version: the changed fields, in full; every
    // other frame as it was. Without padding the tag grows and the file is written anew.
    void editedFieldsReachTheId3v2Tag_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("padding");
        QTest::newRow("2.3 with padding") << 3 << 1024;
        QTest::newRow("2.4 with padding") << 4 << 1024;
        QTest::newRow("2.3 grown") << 3 << 0;
        QTest::newRow("2.4 grown") << 4 << 0;
    }
    void editedFieldsReachTheId3v2Tag()
    {
        QFETCH(int, version);
        QFETCH(int, padding);
        const QString path = fileWithId3v2(QStringLiteral("edit.mp3"), version, padding);
        QVERIFY(!path.isEmpty());
        const QJsonObject before = dump(path);
        QCOMPARE(before.value(QStringLiteral("version")).toInt(), version);

        TagEditorModel model;
        model.read(path);
        QVERIFY(model.showsTagFields());
        const QString album = QStringLiteral("A new album name that is longer than thirty");
        model.setAlbum(album.left(30));
        model.setComment(QStringLiteral("new comment"));
        model.pickGenre();
        QVERIFY2(model.save(QStringLiteral("Jazz")).ok(), "save");

        const QJsonObject after = dump(path);
        QCOMPARE(after.value(QStringLiteral("version")).toInt(), version);
        QJsonObject frames = after.value(QStringLiteral("frames")).toObject();
        QVERIFY(frames.value(QStringLiteral("TALB")).toString().contains(album.left(30)));
        QVERIFY(frames.value(QStringLiteral("COMM::eng")).toString().contains(QStringLiteral("new comment")));
        QVERIFY(frames.value(QStringLiteral("TCON")).toString().contains(QStringLiteral("Jazz")));
        // Every frame the user did not change is the same, the long title and the cover among them.
        QJsonObject unchanged = before.value(QStringLiteral("frames")).toObject();
        for (const QString& changed :
             {QStringLiteral("TALB"), QStringLiteral("COMM::eng"), QStringLiteral("TCON")}) {
            unchanged.remove(changed);
            frames.remove(changed);
        }
        for (const QString& key : unchanged.keys())
            QCOMPARE(frames.value(key).toString(), unchanged.value(key).toString());
        QCOMPARE(frames.keys(), unchanged.keys());
        // The audio follows the tag unchanged; the ID3v1 tag holds what the window showed.
        const QByteArray bytes = test::fileContents(path);
        QCOMPARE(bytes.mid(tagSize(bytes), audio_.size()), audio_);
        const std::optional<Id3v1Tag> id3v1 = Id3v1Tag::parse(bytes.right(Id3v1Tag::kSize));
        QVERIFY(id3v1);
        QCOMPARE(id3v1->title, QStringLiteral("A title of sixty characters, t"));
        QCOMPARE(id3v1->artist, QStringLiteral("???? ??????????"));
        QCOMPARE(id3v1->album, album.left(30));
        QCOMPARE(id3v1->genre, int(GenreTable::genreNumber(QStringLiteral("Jazz"))));
        QCOMPARE(id3v1->track, 4);
        QCOMPARE(id3v1->year, qint16(1999));
    }

    // Without an ID3v1 tag the fields start from the ID3v2 tag, as the ID3v1 tag holds them; a
    // save without an edit adds the ID3v1 tag and leaves the ID3v2 tag byte for byte.
    void id3v2OnlyOpenedAndSaved()
    {
        const QString path = fileWithId3v2(QStringLiteral("only.mp3"), 4, 512);
        QVERIFY(!path.isEmpty());
        const QByteArray before = test::fileContents(path);
        TagEditorModel model;
        model.read(path);
        QVERIFY(!model.hasTag());
        QVERIFY(model.showsTagFields());
        const Mp3Info& info = model.component();
        QCOMPARE(info.title(), QStringLiteral("A title of sixty characters, t"));
        QCOMPARE(info.artist(), QStringLiteral("???? ??????????"));
        QCOMPARE(info.album(), QStringLiteral("Album"));
        QCOMPARE(info.comment(), QStringLiteral("old comment"));
        QCOMPARE(info.year(), qint16(1999));
        QCOMPARE(model.genreName(), QStringLiteral("Rock"));
        QVERIFY(model.save(model.genreName()).ok());
        const QByteArray after = test::fileContents(path);
        QCOMPARE(after.size(), before.size() + Id3v1Tag::kSize);
        QCOMPARE(after.left(before.size()), before);
        QVERIFY(model.hasTag());
    }

    // Remove Tag takes the ID3v1 tag and the ID3v2 fields the boxes show, in one write; the
    // other frames stay as they were stored, and a save after it writes into the ID3v2 tag only
    // what was typed since.
    void removeTakesTheFieldsShownAndKeepsTheOtherFrames()
    {
        const QString path = fileWithId3v2(QStringLiteral("remove.mp3"), 3, 1024, true);
        QVERIFY(!path.isEmpty());
        const QByteArray before = test::fileContents(path);
        const QJsonObject tagBefore = dump(path);
        TagEditorModel model;
        model.read(path);
        QCOMPARE(model.component().title(), QStringLiteral("v1 title"));
        QVERIFY(model.remove().ok());
        const QByteArray removed = test::fileContents(path);
        QCOMPARE(removed.size(), before.size() - Id3v1Tag::kSize);
        QCOMPARE(removed.mid(tagSize(before)), before.mid(tagSize(before), removed.size() - tagSize(before)));
        QJsonObject kept = tagBefore.value(QStringLiteral("frames")).toObject();
        const QStringList shown{QStringLiteral("TIT2"), QStringLiteral("TPE1"), QStringLiteral("TALB"),
                                QStringLiteral("COMM"), QStringLiteral("TCON"), QStringLiteral("TDRC"),
                                QStringLiteral("TRCK")};
        for (const QString& key : kept.keys()) {
            if (shown.contains(key.left(4)))
                kept.remove(key);
        }
        QVERIFY(kept.contains(QStringLiteral("APIC:")));
        QCOMPARE(dump(path).value(QStringLiteral("frames")).toObject(), kept);

        TagEditorModel again;
        again.read(path);
        QVERIFY(!again.showsTagFields() || again.component().title().isEmpty());
        model.setTitle(QStringLiteral("typed"));
        QVERIFY(model.save(QStringLiteral("Pop")).ok());
        QJsonObject frames = dump(path).value(QStringLiteral("frames")).toObject();
        QVERIFY(frames.value(QStringLiteral("TIT2")).toString().contains(QStringLiteral("typed")));
        frames.remove(QStringLiteral("TIT2"));
        frames.remove(QStringLiteral("TCON"));
        QCOMPARE(frames, kept);
    }

    // A file without an ID3v2 tag gets none; its bytes change as they always did.
    void noId3v2TagMeansNoneWritten()
    {
        const QString path = dir_.filePath(QStringLiteral("plain.mp3"));
        QVERIFY(test::writeFile(path, audio_));
        TagEditorModel model;
        model.read(path);
        QVERIFY(!model.id3v2());
        model.setTitle(QStringLiteral("Title"));
        QVERIFY(model.save(QString()).ok());
        const QByteArray after = test::fileContents(path);
        QCOMPARE(after.left(audio_.size()), audio_);
        QCOMPARE(after.size(), audio_.size() + Id3v1Tag::kSize);
    }

    // An ID3v2 tag with a frame whose size runs past the tag is left alone (a write would drop
    // what TagLib cannot read): an edit is refused with the file unchanged.
    void damagedId3v2TagRefusesTheSave()
    {
        const QString path = dir_.filePath(QStringLiteral("lying.mp3"));
        const QByteArray frame = QByteArray("TIT2\x7f\xff\xff\xff\0\0\0abc", 14) + QByteArray(20, '\0');
        QVERIFY(test::writeFile(path, QByteArray("ID3\x03\0\0\0\0\0\x22", 10) + frame + audio_));
        const QByteArray before = test::fileContents(path);
        TagEditorModel model;
        model.read(path);
        QVERIFY(model.headerLabels());
        QVERIFY(!model.id3v2Problem().isEmpty());
        model.setTitle(QStringLiteral("x"));
        const core::Result<TagFailure> saved = model.save(QString());
        QVERIFY(!saved.ok());
        QVERIFY(saved.reason().contains(QStringLiteral("ID3v2")));
        QCOMPARE(test::fileContents(path), before);
    }
};

QTEST_GUILESS_MAIN(TestId3v2TagEditing)
#include "test_id3v2_tag_editing.moc"
