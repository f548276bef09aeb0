#pragma once

#include "core/Result.h"
#include "tags/TagValues.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tf::tags {

// The tags a decoded WAV file gets, rendered by TagLib: its RIFF INFO list (INAM title, IART
// artist, IPRD album, ICRD date, ICMT comment, IGNR genre, ITRK track) and its "id3 " chunk.
// Texts of the INFO list are UTF-8, as the tools of this field write and read them. (The tags
// of a WAV input are read by InputTags.)
class WavTags
{
public:
    // Makes TagLib read INFO texts as UTF-8, and as Windows-1252 where their bytes are no
    // UTF-8, and write them as UTF-8, as the tools of this field write and read them.
    static void useUtf8InfoTexts();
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
