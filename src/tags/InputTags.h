#pragma once

#include <QByteArray>
#include <QString>

namespace tf::tags {

// The tags of an encoding's input as the ID3v2.3 tag its MP3 gets, read by TagLib from what
// libsndfile reads: a WAV's "id3 " chunk frame for frame (a 2.3 one as it is stored; another
// version as TagLib writes it in 2.3), its RIFF INFO list filling the fields the chunk leaves
// empty; an AIFF's ID3 chunk likewise; the Vorbis comments of FLAC, Ogg Vorbis and Opus files
// with their pictures (as APIC frames, the image as it is). Dates and track totals stay as
// written ("2003-05-06" goes out as TYER and TDAT, "4/10" as it is); other comments (replay
// gain among them) become TXXX frames.
class InputTags
{
public:
    // The tag, "" for an input without tags (or one no reader here knows).
    static QByteArray id3v2For(const QString& input);
};

} // namespace tf::tags
