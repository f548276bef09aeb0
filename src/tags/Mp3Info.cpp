/*
 * Holds one MP3 file's state: the file read through TaggedFile, its stream's first frame header,
 * and the ID3v1 values being edited. open resets everything and reads; takeFile copies stream,
 * header and tag out of file_ after each read or save. write saves a copy of the values and
 * reloads, keeping the edited values but taking the stored year bytes.
 */
#include "tags/Mp3Info.h"

namespace tf::tags {

void Mp3Info::reset()
{
    path_.clear();
    header_.reset();
    stream_.reset();
    hasTag_ = false;
    tag_ = Id3v1Tag();
    yearRead_ = 0;
    file_ = TaggedFile();
}

void Mp3Info::takeFile()
{
    stream_ = file_.stream();
    header_.reset();
    if (stream_)
        header_ = stream_->firstFrame;
    // With no ID3v1 tag the values start from a default tag.
    hasTag_ = file_.id3v1().has_value();
    tag_ = file_.id3v1().value_or(Id3v1Tag());
    yearRead_ = tag_.year;
}

core::Result<Mp3OpenFailure> Mp3Info::open(const QString& path)
{
    reset();
    path_ = path;
    file_ = TaggedFile::read(path);
    takeFile();
    // An unreadable file is reported first; a readable one with no MPEG frame next.
    if (!file_.opened())
        return core::Result<Mp3OpenFailure>::failure(Mp3OpenFailure::CannotRead, file_.readFailure());
    if (!header_)
        return core::Result<Mp3OpenFailure>::failure(Mp3OpenFailure::NoMpegFrame, file_.readFailure());
    return {};
}

QString Mp3Info::layer() const
{
    return header_ ? QString::number(header_->layer) : QString();
}

qint32 Mp3Info::sampleRate() const
{
    return header_ ? header_->sampleRate : 0;
}

qint32 Mp3Info::bitrate() const
{
    return stream_ ? stream_->bitrate : 0;
}

bool Mp3Info::protection() const
{
    return header_ && header_->protection;
}

bool Mp3Info::copyright() const
{
    return header_ && header_->copyright;
}

bool Mp3Info::original() const
{
    return header_ && header_->original;
}

void Mp3Info::setGenre(qint16 number)
{
    // Numbers outside 0–255, such as -1 or 300, become kNoGenre.
    tag_.genre = number >= 0 && number <= 255 ? number : Id3v1Tag::kNoGenre;
}

core::Result<TagFailure> Mp3Info::write(const TagChanges& id3v2, bool makeId3v2)
{
    // Working on a copy leaves tag_ untouched when the save fails.
    Id3v1Tag out = tag_;
    // A year field that held no plain number goes back as it was unless the year was changed.
    if (!hasTag_ || tag_.year != yearRead_)
        out.rawYear.clear();
    const core::Result<TagFailure> saved = file_.save(TaggedFile::Edit{out, id3v2, makeId3v2});
    if (!saved)
        return saved;
    // The held values stay as set; the year field as it was stored.
    const Id3v1Tag held = tag_;
    // takeFile replaces tag_ with what was stored; the set values are restored and only the stored
    // year bytes kept.
    takeFile();
    const QByteArray rawYear = tag_.rawYear;
    tag_ = held;
    tag_.rawYear = rawYear;
    // The saved year becomes the read one, so a later write sees it unchanged.
    yearRead_ = held.year;
    return saved;
}

core::Result<TagFailure> Mp3Info::remove(const TagChanges& id3v2)
{
    // The edit carries no ID3v1 tag; afterwards hasTag_ follows the file as it now is.
    const core::Result<TagFailure> saved = file_.save(TaggedFile::Edit{std::nullopt, id3v2, false});
    if (!saved)
        return saved;
    takeFile();
    return saved;
}

} // namespace tf::tags
