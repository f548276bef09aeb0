#pragma once

#include "core/Result.h"
#include "tags/TagValues.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tf::tags {

// The tags of a WAV file, read and rendered by TagLib: its RIFF INFO list (INAM title, IART
// artist, IPRD album, ICRD date, ICMT comment, IGNR genre, ITRK or IPRT track) and its "id3 "
// chunk. Texts of the INFO list are UTF-8, as the tools of this field write and read them; a
// text that is no UTF-8 is read as Latin-1.
class WavTags
{
public:
    // The values of the file's "id3 " chunk, its INFO list filling the fields the chunk leaves
    // empty; empty values when it has neither or is no RIFF WAVE file. A tag chunk over 64 MiB
    // is not read.
    static TagValues read(const QString& path);
    // The LIST chunk (id, size, "INFO", the fields, a pad byte to an even size) of values;
    // "" when values is empty.
    static QByteArray listChunk(const TagValues& values);
    // Appends the LIST chunk of values and, where id3v2 holds a tag, an "id3 " chunk of it (as
    // it is, frame for frame) to the complete RIFF WAVE file in wav and counts them in the RIFF
    // size. Leaves wav as it is when there is nothing to append, and for an RF64 file or one
    // that would grow past 4 GB (which then goes without its tags); fails only when wav cannot
    // be read or written.
    static core::Result<> appendTo(QFileDevice& wav, const TagValues& values, const QByteArray& id3v2 = {});
};

} // namespace tf::tags
