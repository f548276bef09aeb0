/*
 * Holds one MP3's tag editing state without a window. Each read resets Mp3Info, opens the file,
 * seeds the fields from the ID3v2 tag when there is no ID3v1 tag, and keeps a snapshot of the
 * fields as read in fieldsRead_. A save compares the held fields with that snapshot to build the
 * ID3v2 changes, then writes both tags through writeHeld(). A successful write or removal is
 * followed by a fresh read or a reset snapshot, so later saves send only what is edited after it.
 */
#include "tags/TagEditorModel.h"

#include "core/Windows1252.h"
#include "tags/GenreTable.h"
#include "tags/TagCarrier.h"
#include "tags/TagFieldRules.h"
#include "tags/TagTexts.h"

#include <algorithm>

namespace tf::tags {

namespace {

// A text as a field of the ID3v1 tag holds it: cut to length, "?" for what Windows-1252 lacks.
QString asHeld(const QString& text, int length)
{
    return core::Windows1252::decode(Id3v1Tag::textField(text, length));
}

} // namespace

void TagEditorModel::read(const QString& path)
{
    path_ = path;
    reread(HeaderFormat::Variant::Load);
}

void TagEditorModel::reread(HeaderFormat::Variant variant)
{
    mp3Info_.reset();
    const core::Result<Mp3OpenFailure> opened = mp3Info_.open(path_);
    headerRead_ = opened.ok();
    readFailure_ = opened.reason();
    variant_ = variant;
    readId3v2();
    // The read genre comes from the file's own ID3v1 tag here; readId3v2() sets it in the ID3v2
    // case.
    if (mp3Info_.hasTag()) {
        genreRead_ = mp3Info_.genre();
        genrePicked_ = false;
    }
    // Taken after readId3v2(), so a save compares against the values the boxes started with.
    fieldsRead_ = mp3Info_.heldTag();
}

void TagEditorModel::readId3v2()
{
    fieldsFromId3v2_ = false;
    if (mp3Info_.hasTag() || !id3v2())
        return;
    // No ID3v1 tag: the fields start from what players show, as the ID3v1 tag holds it.
    const Id3v1Tag held = Id3v1Tag::of(id3v2()->values());
    mp3Info_.setArtist(asHeld(held.artist, Id3v1Tag::kTextLength));
    mp3Info_.setTitle(asHeld(held.title, Id3v1Tag::kTextLength));
    mp3Info_.setAlbum(asHeld(held.album, Id3v1Tag::kTextLength));
    // The track is set before the comment, because the comment's length depends on the track held.
    mp3Info_.setTrack(held.track);
    mp3Info_.setComment(asHeld(held.comment, TagFieldRules::commentLength(held.track)));
    mp3Info_.setYear(held.year);
    mp3Info_.setGenre(static_cast<qint16>(held.genre));
    genreRead_ = mp3Info_.genre();
    genrePicked_ = false;
    fieldsFromId3v2_ = true;
}

TagValues TagEditorModel::id3v2Values() const
{
    return id3v2() ? id3v2()->values() : TagValues();
}

QString TagEditorModel::id3v2KeptValue(TextField field) const
{
    const TagValues values = id3v2Values();
    const QString* value = nullptr;
    switch (field) {
    case TextField::Artist:
        value = &values.artist;
        break;
    case TextField::Title:
        value = &values.title;
        break;
    case TextField::Album:
        value = &values.album;
        break;
    case TextField::Comment:
        value = &values.comment;
        break;
    }
    const int length = field == TextField::Comment ? commentLength() : Id3v1Tag::kTextLength;
    // The value is kept only when putting it into the field would change it, such as an ID3v2
    // title longer than the field or one with a character Windows-1252 lacks.
    return asHeld(*value, length) == *value ? QString() : *value;
}

std::optional<QStringList> TagEditorModel::headerLabels(const QLocale& locale) const
{
    if (!headerRead_)
        return std::nullopt;
    return HeaderFormat::headerLabels(mp3Info_, variant_, locale);
}

QStringList TagEditorModel::genreNames()
{
    QStringList names = GenreTable::fillGenreList();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString TagEditorModel::genreName() const
{
    return GenreTable::genreName(mp3Info_.genre());
}

core::Result<TagFailure> TagEditorModel::save(const QString& genreShown)
{
    // A read genre number without a table entry would be lost through the list's name, so it is
    // written back as read until the user picks a genre.
    if (!genrePicked_ && genreRead_ && !GenreTable::hasEntry(*genreRead_))
        return saveAs(*genreRead_);
    return saveAs(GenreTable::genreNumber(genreShown));
}

core::Result<TagFailure> TagEditorModel::saveAs(qint16 genreNumber)
{
    // Ties each text box to its getter and setter, its TagChanges member and its member in the tag
    // as read, so both loops below treat the four fields alike.
    struct Field
    {
        const QString& name;
        TextField field;
        QString (Mp3Info::*get)() const;
        void (Mp3Info::*set)(const QString&);
        std::optional<QString> TagChanges::*change;
        QString Id3v1Tag::*read;
    };
    const Field fields[] = {
        {texts::kArtistField, TextField::Artist, &Mp3Info::artist, &Mp3Info::setArtist, &TagChanges::artist,
         &Id3v1Tag::artist},
        {texts::kTitleField, TextField::Title, &Mp3Info::title, &Mp3Info::setTitle, &TagChanges::title,
         &Id3v1Tag::title},
        {texts::kAlbumField, TextField::Album, &Mp3Info::album, &Mp3Info::setAlbum, &TagChanges::album,
         &Id3v1Tag::album},
        {texts::kCommentField, TextField::Comment, &Mp3Info::comment, &Mp3Info::setComment,
         &TagChanges::comment, &Id3v1Tag::comment},
    };
    // Everything is checked before anything held changes.
    for (const Field& field : fields) {
        const QString problem = TagFieldRules::characterProblem((mp3Info_.*field.get)());
        if (!problem.isEmpty())
            return core::Result<TagFailure>::failure(TagFailure::TextNotHeld,
                                                     texts::kTextNotHeld.arg(field.name, problem));
    }
    // What the ID3v2 tag gets: the fields changed since the read, as the user gave them, but
    // for a value that the box could not show whole.
    TagChanges changes;
    for (const Field& field : fields) {
        const QString text = (mp3Info_.*field.get)();
        // A text goes to the ID3v2 tag only when it differs from the read value and that field's
        // ID3v2 value is not a kept one.
        if (text != fieldsRead_.*field.read && id3v2KeptValue(field.field).isEmpty())
            changes.*field.change = text;
    }
    if (mp3Info_.year() != fieldsRead_.year)
        changes.year = mp3Info_.year();
    if (mp3Info_.track() != fieldsRead_.track)
        changes.track = mp3Info_.track();
    // The genre goes to the ID3v2 tag by its table name, and only when its number differs from the
    // one read.
    if (genreNumber != fieldsRead_.genre)
        changes.genre = GenreTable::tagName(genreNumber);

    return writeHeld(genreNumber, changes, false);
}

core::Result<TagFailure> TagEditorModel::write(TagChanges given, std::optional<qint16> genre, bool makeId3v2)
{
    // Given texts are held as the ID3v1 fields hold them, while given keeps them whole for the
    // ID3v2 tag.
    if (given.artist)
        mp3Info_.setArtist(asHeld(*given.artist, Id3v1Tag::kTextLength));
    if (given.title)
        mp3Info_.setTitle(asHeld(*given.title, Id3v1Tag::kTextLength));
    if (given.album)
        mp3Info_.setAlbum(asHeld(*given.album, Id3v1Tag::kTextLength));
    if (given.year)
        mp3Info_.setYear(static_cast<qint16>(*given.year));
    // The track is set before the comment, so commentLength() already counts the new track.
    if (given.track)
        mp3Info_.setTrack(*given.track);
    if (given.comment)
        mp3Info_.setComment(asHeld(*given.comment, commentLength()));
    // Any genre text in given is dropped; only the number reaches the ID3v2 tag, through its table
    // name.
    given.genre.reset();
    if (genre)
        given.genre = GenreTable::tagName(*genre);
    // Genre number: the one given; otherwise the held one while the boxes show tag fields;
    // otherwise no genre.
    const qint16 number = genre              ? *genre
                          : showsTagFields() ? mp3Info_.genre()
                                             : static_cast<qint16>(Id3v1Tag::kNoGenre);
    return writeHeld(number, given, makeId3v2);
}

core::Result<TagFailure> TagEditorModel::writeHeld(qint16 genreNumber, const TagChanges& id3v2,
                                                   bool makeId3v2)
{
    // The held values are saved before the blanks and the cut and restored on failure. Year and
    // track are not changed here, so they are not restored.
    const Id3v1Tag before = mp3Info_.heldTag();
    const QString blank = QStringLiteral(" ");
    if (before.artist.isEmpty())
        mp3Info_.setArtist(blank);
    if (before.title.isEmpty())
        mp3Info_.setTitle(blank);
    if (before.album.isEmpty())
        mp3Info_.setAlbum(blank);
    if (before.comment.isEmpty())
        mp3Info_.setComment(blank);
    // The track number keeps its place; the comment gives up what does not fit beside it.
    mp3Info_.setComment(mp3Info_.comment().left(commentLength()));
    mp3Info_.setGenre(genreNumber);

    const core::Result<TagFailure> result = mp3Info_.write(id3v2, makeId3v2);
    if (!result.ok()) {
        mp3Info_.setArtist(before.artist);
        mp3Info_.setTitle(before.title);
        mp3Info_.setAlbum(before.album);
        mp3Info_.setComment(before.comment);
        mp3Info_.setGenre(static_cast<qint16>(before.genre));
        return result;
    }
    // On success the file is read afresh, so the header labels, the fields and fieldsRead_ reflect
    // what the file now holds.
    reread(HeaderFormat::Variant::AfterSave);
    return result;
}

int TagEditorModel::commentLength() const
{
    return TagFieldRules::commentLength(mp3Info_.track());
}

core::Result<TagFailure> TagEditorModel::remove(Removal removal)
{
    // Taken before the removal, which empties the held values and with them the genre shown.
    const qint16 genreShown = GenreTable::genreNumber(genreName());
    // The ID3v2 fields the boxes mirror go too, unless that tag cannot be written back whole.
    const bool mirrored = removal == Removal::FieldsShown && id3v2() && id3v2Problem().isEmpty();
    // With mirrored, every field is given as a change to the value of a default TagValues.
    const core::Result<TagFailure> result =
        mp3Info_.remove(mirrored ? TagChanges::allOf(TagValues()) : TagChanges());
    if (result.ok()) {
        genreRead_.reset();
        fieldsFromId3v2_ = false;
        // A later save changes in the ID3v2 tag only what is typed after this.
        fieldsRead_ = Id3v1Tag();
        // The genre shown before the removal becomes the read one, so a save that leaves it
        // unchanged sends no genre to the ID3v2 tag.
        fieldsRead_.genre = genreShown;
    }
    return result;
}

} // namespace tf::tags
