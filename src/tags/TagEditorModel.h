#pragma once

#include "core/Result.h"
#include "tags/HeaderFormat.h"
#include "tags/Id3v2Tag.h"
#include "tags/Mp3Info.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::tags {

// What the tag editor shows and does for one MP3 file, without a window: the file's header
// labels and tag fields, and the rules for saving and removing the tag. The window shows what
// this holds and forwards every edit here.
//
// The ID3v1 tag is the one edited. Where the file starts with an ID3v2 tag (which players read
// first), a save writes the fields that were changed since the read into it as well, in full,
// and leaves the rest of it alone; a file without one gets none. A file with an ID3v2 tag but
// no ID3v1 tag starts with the fields of the ID3v2 tag, as the ID3v1 tag can hold them. A text
// field whose ID3v2 value the box cannot show whole (longer than the field, or characters
// Windows-1252 lacks) keeps that value: a save changes it only in the ID3v1 tag
// (id3v2KeptValue()). Both tags are written in one save, both or neither.
class TagEditorModel
{
public:
    // Reads 'path' afresh: its first frame header and its ID3v1 tag.
    void read(const QString& path);

    const QString& path() const { return path_; }
    // Why the last read found no MPEG audio header ("" when it found one).
    const QString& readFailure() const { return readFailure_; }

    // The six header label texts of the last read; nothing when the file's header could not
    // be read (the labels then keep what they show). After a save they are in the after-save
    // form (HeaderFormat::Variant::AfterSave).
    std::optional<QStringList> headerLabels(const QLocale& locale = QLocale::system()) const;

    // The file ends with a tag, whose fields the boxes show.
    bool hasTag() const { return mp3Info_.hasTag(); }
    // The boxes show tag fields: those of the ID3v1 tag, or, without one, those of the ID3v2 tag.
    bool showsTagFields() const { return mp3Info_.hasTag() || fieldsFromId3v2_; }
    // The ID3v2 tag at the start of the file, as read.
    const std::optional<Id3v2Tag>& id3v2() const { return mp3Info_.file().id3v2(); }
    // Why the ID3v2 tag at the start of the file could not be read, or could not be written back
    // without a loss ("" when it can, or when there is none). A save that would change it is
    // refused.
    const QString& id3v2Problem() const { return mp3Info_.file().id3v2Problem(); }
    const Mp3Info& component() const { return mp3Info_; }
    // The fields the boxes show and a save writes into the ID3v1 tag.
    const Id3v1Tag& fields() const { return mp3Info_.heldTag(); }

    // The four text boxes.
    enum class TextField
    {
        Artist,
        Title,
        Album,
        Comment,
    };
    // The ID3v2 tag's value of field where the box cannot show it whole, "" otherwise: a save
    // leaves that value in the ID3v2 tag as it is.
    QString id3v2KeptValue(TextField field) const;

    // The boxes' edits, handed over as they happen.
    void setArtist(const QString& text) { mp3Info_.setArtist(text); }
    void setTitle(const QString& text) { mp3Info_.setTitle(text); }
    void setAlbum(const QString& text) { mp3Info_.setAlbum(text); }
    void setComment(const QString& text) { mp3Info_.setComment(text); }
    void setYear(qint16 year) { mp3Info_.setYear(year); }
    void setTrack(int track) { mp3Info_.setTrack(track); }

    // The genre list: the table's names in alphabetical order, letter case not counting.
    static QStringList genreNames();
    // The name the genre list shows for the tag's genre ("Alternative" for a number without
    // a table entry).
    QString genreName() const;
    // The user picked a genre in the list (even the one shown).
    void pickGenre() { genrePicked_ = true; }

    // How many characters of the comment a save keeps (TagFieldRules::commentLength): fewer
    // while the tag holds a track number.
    int commentLength() const;

    // Writes the tag. A text that holds a character the tag cannot hold
    // (TagFieldRules::characterProblem) refuses the save, naming the field (TagFailure::TextNotHeld).
    // A text field left empty is written as one space; a comment longer than commentLength() is
    // cut to it, so a track number read from the file stays. The genre is the one
    // the list shows ('genreShown'), except that a number read from the file without a table
    // entry is kept while the tag read is still there and the user has not picked a genre. On
    // success the file is read again. On failure the file is unchanged and the texts are held
    // as before.
    core::Result<TagFailure> save(const QString& genreShown);
    // Writes the fields given as a command gives them: whole into the ID3v2 tag (a file without
    // one gets one where makeId3v2 asks), and as its fields hold them into the ID3v1 tag (cut
    // to length, "?" for what Windows-1252 lacks); the other fields keep what the boxes hold.
    // The genre is the table's number (given's genre is not read); without one, the ID3v1 tag
    // keeps its own (255, none, for a new tag).
    core::Result<TagFailure> write(TagChanges given, std::optional<qint16> genre, bool makeId3v2);

    // What Remove Tag takes.
    enum class Removal
    {
        FieldsShown, // the ID3v1 tag and, from the ID3v2 tag, the fields the boxes show
        Id3v1Tag,    // the ID3v1 tag alone
    };
    // Removes the file's ID3v1 tag and, with Removal::FieldsShown, from its ID3v2 tag the fields
    // the boxes show (other frames, such as pictures, stay). Nothing of the removed tag comes
    // back with a later save: the genre goes out as it is shown then, and the component no
    // longer holds a track.
    core::Result<TagFailure> remove(Removal removal = Removal::FieldsShown);

private:
    void reread(HeaderFormat::Variant variant);
    void readId3v2();
    core::Result<TagFailure> saveAs(qint16 genreNumber);
    // Writes the held fields as the ID3v1 tag (blank texts as one space, the comment cut beside
    // a track number, genreNumber) with id3v2 into the ID3v2 tag; on a failure the held fields
    // are as before.
    core::Result<TagFailure> writeHeld(qint16 genreNumber, const TagChanges& id3v2, bool makeId3v2);
    // The ID3v2 tag's values as read (empty without one).
    TagValues id3v2Values() const;

    QString path_;
    Mp3Info mp3Info_;
    bool headerRead_ = false;
    QString readFailure_;
    HeaderFormat::Variant variant_ = HeaderFormat::Variant::Load;
    // The genre number read from the file, and whether the user picked a genre since.
    std::optional<qint16> genreRead_;
    bool genrePicked_ = false;
    bool fieldsFromId3v2_ = false;
    Id3v1Tag fieldsRead_; // the fields as read, or as Remove Tag left them: what a save changes
};

} // namespace tf::tags
