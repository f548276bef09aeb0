#pragma once

#include "core/Result.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagValues.h"

#include <QFileDevice>
#include <QString>

namespace tf::tags {

// Carries the tags of a conversion's input into its complete output, before the output is
// checked and named: an encoding's input tags (InputTags: a WAV's "id3 " chunk and RIFF INFO
// list, an AIFF's ID3 chunk, the Vorbis comments and pictures of FLAC, Ogg Vorbis and Opus)
// into the MP3 as an ID3v2.3 tag at its start and an ID3v1 tag at its end; an MP3's ID3v2 tag
// into the WAV as an "id3 " chunk, frame for frame, and its values (the ID3v1 tag's where the
// ID3v2 tag leaves them empty) as a RIFF INFO list after its audio. An input without tags
// leaves the output byte for byte as it was.
class TagCarrier
{
public:
    static core::Result<> intoMp3(const QString& wavInput, QFileDevice& mp3Output);
    static core::Result<> intoWav(const QString& mp3Input, QFileDevice& wavOutput);
};

} // namespace tf::tags
