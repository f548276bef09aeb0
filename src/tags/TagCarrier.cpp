/*
 * Copies the tags of a conversion's input into its written output. For an MP3 output, the input's
 * ID3v2 bytes are put in front of the audio by shifting it forward, and an ID3v1 tag of the same
 * values is appended. For a WAV output, the MP3's tags are read and handed to WavTags.
 */
#include "tags/TagCarrier.h"

#include "tags/Id3v2Tag.h"
#include "tags/InputTags.h"
#include "tags/TagFieldRules.h"
#include "tags/TaggedFile.h"
#include "tags/WavTags.h"

#include <QFile>

namespace tf::tags {

namespace {

// Moves the bytes of device from 'from' on forward by 'by' bytes, last bytes first.
bool shiftForward(QFileDevice& device, qint64 from, qint64 by)
{
    // Copies 1 MiB pieces from the end backwards, so each piece is read before the shifted bytes
    // overwrite it. For example, a 3 MiB file shifted from 0 copies [2, 3) MiB first, then [1, 2),
    // then [0, 1).
    constexpr qint64 kChunk = 1 << 20;
    qint64 end = device.size();
    while (end > from) {
        const qint64 start = qMax(from, end - kChunk);
        if (!device.seek(start))
            return false;
        const QByteArray chunk = device.read(end - start);
        if (chunk.size() != end - start || !device.seek(start + by) || device.write(chunk) != chunk.size())
            return false;
        end = start;
    }
    return true;
}

} // namespace

core::Result<> TagCarrier::intoMp3(const QString& input, QFileDevice& mp3Output)
{
    const QByteArray id3v2 = InputTags::id3v2For(input);
    if (id3v2.isEmpty())
        return {};
    const auto parsed = Id3v2Tag::parse(id3v2);
    const TagValues values = parsed.ok() && parsed.value() ? parsed.value()->values() : TagValues();
    // An ID3v1 tag is made only when the ID3v2 tag parsed to some values. Otherwise the array is
    // empty, and its write of 0 bytes still counts as written.
    const QByteArray id3v1 = values.isEmpty() ? QByteArray() : Id3v1Tag::of(values).render();
    // The audio size is taken before the shift, so the ID3v1 tag lands after the audio's new end.
    const qint64 audio = mp3Output.size();
    const bool written = shiftForward(mp3Output, 0, id3v2.size()) && mp3Output.seek(0) &&
                         mp3Output.write(id3v2) == id3v2.size() && mp3Output.seek(audio + id3v2.size()) &&
                         mp3Output.write(id3v1) == id3v1.size() && mp3Output.flush();
    if (!written)
        return core::Result<>::failure(QStringLiteral("the tags cannot be written into the MP3 output: ") +
                                       mp3Output.errorString());
    return {};
}

core::Result<> TagCarrier::intoWav(const QString& mp3Input, QFileDevice& wavOutput)
{
    const TaggedFile tagged = TaggedFile::read(mp3Input, TaggedFile::Audio::Skip);
    // The raw ID3v2 bytes go along only when the MP3 has that tag; otherwise an empty array is
    // passed.
    return WavTags::appendTo(wavOutput, tagged.values(),
                             tagged.id3v2() ? tagged.id3v2()->bytesRead() : QByteArray());
}

} // namespace tf::tags
