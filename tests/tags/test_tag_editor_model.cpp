/*
 * Tests TagEditorModel on real files in a temporary directory. A sine-wave MP3 without an info
 * frame is generated once. Each test copies its bytes, optionally with a rendered ID3v1 tag
 * appended, then reads it into a model, edits, saves, and parses the last 128 bytes back as ID3v1.
 * The cases cover genre-name ordering, which genre number a save writes, how long a pick lasts,
 * blanks written as one space, refusal of characters a tag byte cannot hold, the comment length
 * beside a track number, and the header labels. A model is always read from a path before it is
 * edited or saved.
 */
#include "tags/Id3v1Tag.h"
#include "tags/TagEditorModel.h"

#include "Mp3Fixture.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;
using namespace tf::tags;

class TestTagEditorModel : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // The fixture's bytes, taken once in initTestCase and reused by every copy.
    QByteArray audio_;

    // A copy of the fixture, with 'tag' appended when given.
    QString copy(const QString& name, const std::optional<Id3v1Tag>& tag = std::nullopt)
    {
        // The old file is removed first, so a file left by an earlier row with the same name does
        // not carry over. A failed write returns an empty path, which makes the test's later
        // checks fail.
        const QString p = dir_.filePath(name);
        QFile::remove(p);
        if (!test::writeFile(p, tag ? audio_ + tag->render() : audio_))
            return {};
        return p;
    }

    // Sets only the title and the genre; every other field keeps Id3v1Tag's default.
    static Id3v1Tag tagWithGenre(int genre)
    {
        Id3v1Tag tag;
        tag.title = QStringLiteral("Title");
        tag.genre = genre;
        return tag;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString fixture = dir_.filePath(QStringLiteral("fixture.mp3"));
        QVERIFY(test::writeSineMp3(fixture, {}, test::Mp3Encoding().cbr(128).withoutInfoFrame()));
        audio_ = test::fileContents(fixture);
    }

    void genreNamesAreSortedWithoutCase()
    {
        // Expects 101 names, starting with "Acid", each strictly before the next when case is
        // ignored, so no two differ only in case.
        const QStringList names = TagEditorModel::genreNames();
        QCOMPARE(names.size(), 101);
        QCOMPARE(names.first(), QStringLiteral("Acid"));
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1).compare(names.at(i), Qt::CaseInsensitive) < 0, qPrintable(names.at(i)));
    }

    // The genre written: the one shown, except that a number read from the file without a table
    // entry is kept while the tag is there and the user has not picked.
    void genreWritten_data()
    {
        // The other columns give the genre name the model shows after reading, whether the tag is
        // removed first, whether the user picked, the name handed to save, and the number expected
        // in the file.
        QTest::addColumn<int>("inFile"); // -1: the file has no tag
        QTest::addColumn<QString>("shownOnRead");
        QTest::addColumn<bool>("removeFirst");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        // 255 has no table entry and shows as "Alternative", yet it is written back unchanged.
        // Picking "Alternative" writes its own number, 20. Removing the tag first, or having no
        // tag at all, also gives 20.
        QTest::newRow("no entry kept") << 255 << "Alternative" << false << false << "Alternative" << 255;
        QTest::newRow("no entry, Alternative picked")
            << 125 << "Alternative" << false << true << "Alternative" << 20;
        QTest::newRow("no entry, another picked")
            << 255 << "Alternative" << false << true << "Phychedelic" << 67;
        QTest::newRow("entry as shown") << 100 << "Humour" << false << false << "Humour" << 100;
        QTest::newRow("entry, another picked") << 100 << "Humour" << false << true << "Acid" << 34;
        QTest::newRow("no tag, nothing shown") << -1 << "" << false << false << "" << 20;
        QTest::newRow("no entry, tag removed")
            << 125 << "Alternative" << true << false << "Alternative" << 20;
    }
    void genreWritten()
    {
        QFETCH(int, inFile);
        QFETCH(QString, shownOnRead);
        QFETCH(bool, removeFirst);
        QFETCH(bool, picked);
        QFETCH(QString, shown);
        QFETCH(int, written);
        // A negative inFile copies the bare audio with no tag.
        const QString p =
            inFile < 0 ? copy(QStringLiteral("genre.mp3")) : copy("genre.mp3", tagWithGenre(inFile));
        TagEditorModel model;
        model.read(p);
        QCOMPARE(model.hasTag(), inFile >= 0);
        if (inFile >= 0)
            QCOMPARE(model.genreName(), shownOnRead);
        if (removeFirst)
            QVERIFY(model.remove().ok());
        if (picked)
            model.pickGenre();
        QVERIFY(model.save(shown).ok());
        // An ID3v1 tag is the file's last 128 bytes, with the genre in its final byte.
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, written);
    }

    // A save reads the file again: the genre kept is read back, and a pick counts until the
    // next save only.
    void pickLastsUntilTheNextSave()
    {
        const QString p = copy(QStringLiteral("twice.mp3"), tagWithGenre(255));
        TagEditorModel model;
        model.read(p);
        // The first save writes 255 and rereads the file, so the model again holds 255 with no
        // pick, and the second save writes 255 as well.
        QVERIFY(model.save(QStringLiteral("Alternative")).ok());
        QCOMPARE(model.component().genre(), qint16(255));
        QVERIFY(model.save(QStringLiteral("Alternative")).ok());
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, 255);
        // After a pick, "Humour" is written as 100. Because 100 has a table entry, the reread
        // shows "Humour", and the next save writes 100 without another pick.
        model.pickGenre();
        QVERIFY(model.save(QStringLiteral("Humour")).ok());
        QCOMPARE(model.genreName(), QStringLiteral("Humour"));
        QVERIFY(model.save(QStringLiteral("Humour")).ok());
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, 100);
    }

    // Empty texts go out as one space; on a failed save the texts are held as they were.
    void emptyTextsAreWrittenAsASpace()
    {
        const QString p = copy(QStringLiteral("blank.mp3"));
        TagEditorModel model;
        model.read(p);
        model.setTitle(QStringLiteral("Only the title"));
        QVERIFY(model.save(QString()).ok());
        const QByteArray trailer = test::fileContents(p).right(128);
        // In the ID3v1 layout the artist, album and comment fields start at 33, 63 and 97 and are
        // 30 bytes long. Left empty, each holds one space followed by NULs.
        for (int at : {33, 63, 97})
            QCOMPARE(trailer.mid(at, 30), QByteArray(" ").leftJustified(30, '\0'));
        QCOMPARE(trailer.mid(3, 30), QByteArray("Only the title").leftJustified(30, '\0'));

        model.setArtist(QString());
        // Deleting the file makes the next save fail with the system's "No such file" reason. The
        // texts held still show the state from before that save.
        QVERIFY(QFile::remove(p));
        const core::Result<TagFailure> failed = model.save(QString());
        QVERIFY(!failed.ok());
        QVERIFY(failed.reason().contains(QStringLiteral("No such file")));
        QCOMPARE(model.component().artist(), QString());
        QCOMPARE(model.component().title(), QStringLiteral("Only the title"));
        // The album reread after the first save comes back empty, so the single space is dropped
        // on reading.
        QCOMPARE(model.component().album(), QString()); // read back without the space
    }

    // A text with a character that no tag byte holds, however it got there, refuses the save
    // with the field's name and the character; the file and the texts held stay as they were.
    void saveRefusesACharacterTheTagCannotHold_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Each row puts an unholdable character into one field. The reason names the field and
        // that character with its code point. The title row places other non-ASCII characters
        // ahead of the named one, so those are held. The album row uses a character above U+FFFF,
        // which is reported by its full code point.
        QTest::newRow("artist") << 0 << "\u0141\u00F3d\u017A"
                                << "Artist: the character \u201C\u0141\u201D (U+0141)";
        QTest::newRow("title") << 1 << "ok \u2014 \u20AC then \u4E2D"
                               << "Title: the character \u201C\u4E2D\u201D (U+4E2D)";
        QTest::newRow("album") << 2 << "\U0001F600"
                               << "Album: the character \u201C\U0001F600\u201D (U+1F600)";
        QTest::newRow("comment") << 3 << "\u0142"
                                 << "Comment: the character \u201C\u0142\u201D (U+0142)";
    }
    void saveRefusesACharacterTheTagCannotHold()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QString p = copy(QStringLiteral("characters.mp3"), tagWithGenre(3));
        const QByteArray before = test::fileContents(p);
        TagEditorModel model;
        model.read(p);
        // Member-function pointers indexed by the field column, in the same order as the list
        // compared at the end.
        void (TagEditorModel::*const setters[])(const QString&) = {
            &TagEditorModel::setArtist, &TagEditorModel::setTitle, &TagEditorModel::setAlbum,
            &TagEditorModel::setComment};
        (model.*setters[field])(text);
        // "Dance" is a valid genre, so the refusal can only come from the text.
        const core::Result<TagFailure> refused = model.save(QStringLiteral("Dance"));
        QCOMPARE(refused.code(), TagFailure::TextNotHeld);
        QVERIFY2(refused.reason().startsWith(reason), qPrintable(refused.reason()));
        // The refused save leaves the file byte-for-byte as it was.
        QCOMPARE(test::fileContents(p), before);
        const Mp3Info& held = model.component();
        QCOMPARE(QStringList({held.artist(), held.title(), held.album(), held.comment()}).at(field), text);
        // The fields left empty stay empty; the space used on writing is not put into the held
        // texts.
        QCOMPARE(held.artist(), field == 0 ? text : QString()); // no blank put in
    }

    // An ID3v1.1 track number keeps its place: a longer comment is cut to the 28 characters
    // beside it. Without a track the comment keeps 30.
    void commentLeavesTheTrackItsPlace_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        // A track of 0 means no track, so only that row keeps all 30 characters; 255 still counts
        // as a track.
        QTest::newRow("track, 28") << 7 << 28 << 28;
        QTest::newRow("track, 29") << 7 << 29 << 28;
        QTest::newRow("track, 30") << 255 << 30 << 28;
        QTest::newRow("no track, 30") << 0 << 30 << 30;
    }
    void commentLeavesTheTrackItsPlace()
    {
        QFETCH(int, track);
        QFETCH(int, length);
        QFETCH(int, kept);
        Id3v1Tag tag = tagWithGenre(3);
        tag.comment = QStringLiteral("short");
        tag.track = track;
        const QString p = copy(QStringLiteral("track.mp3"), tag);
        TagEditorModel model;
        model.read(p);
        // commentLength is known right after reading, from whether the tag carries a track.
        QCOMPARE(model.commentLength(), kept);
        // Cuts a 36-character string to the row's length, for example 29 characters, of which 28
        // are kept beside a track.
        const QString comment = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz").left(length);
        model.setComment(comment);
        QVERIFY(model.save(QStringLiteral("Dance")).ok());
        const std::optional<Id3v1Tag> written = Id3v1Tag::parse(test::fileContents(p).right(128));
        QVERIFY(written);
        QCOMPARE(written->track, track);
        QCOMPARE(written->comment, comment.left(kept));
        // The model holds the comment as written, cut to the same length.
        QCOMPARE(model.component().comment(), comment.left(kept));
    }

    // The header labels: in the load form after reading, in the after-save form after a save,
    // and none for a file whose header cannot be read.
    void headerLabels()
    {
        // The C locale fixes number formatting, for example the grouping comma in "128,000".
        const QLocale c = QLocale::c();
        TagEditorModel model;
        model.read(copy(QStringLiteral("labels.mp3")));
        QVERIFY(model.headerLabels(c));
        QCOMPARE(model.headerLabels(c)->at(0), QStringLiteral("Layer: 3"));
        QCOMPARE(model.headerLabels(c)->at(1), QStringLiteral("Frequency: 44.1 Khz"));
        QCOMPARE(model.headerLabels(c)->at(5), QStringLiteral("Bitrate: 128 kbits/sec"));
        QVERIFY(model.save(QString()).ok());
        // The after-save labels use a lowercase "khz" and give the bitrate in bits. Rereading the
        // path brings back the load form.
        QCOMPARE(model.headerLabels(c)->at(1), QStringLiteral("Frequency: 44.1 khz"));
        QCOMPARE(model.headerLabels(c)->at(5), QStringLiteral("Bitrate: 128,000 bit"));
        model.read(model.path());
        QCOMPARE(model.headerLabels(c)->at(1), QStringLiteral("Frequency: 44.1 Khz"));

        const QString junk = dir_.filePath(QStringLiteral("junk.mp3"));
        // 300 junk bytes leave no readable MP3 header, so there are no labels. The tag at the end
        // is still read, and the path is kept.
        QVERIFY(test::writeFile(junk, QByteArray(300, 'x') + tagWithGenre(1).render()));
        model.read(junk);
        QCOMPARE(model.path(), junk);
        QVERIFY(!model.headerLabels(c));
        QVERIFY(model.hasTag());
        QCOMPARE(model.component().title(), QStringLiteral("Title"));
    }
};

QTEST_GUILESS_MAIN(TestTagEditorModel)
#include "test_tag_editor_model.moc"
