#include "tags/TagCarrier.h"

#include "core/FileAccess.h"
#include "tags/Id3v2Tag.h"
#include "tags/TagFieldRules.h"
#include "tags/WavTags.h"

#include <QFile>

namespace tf::tags {

namespace {

// Moves the bytes of device from 'from' on forward by 'by' bytes, last bytes first.
bool shiftForward(QFileDevice& device, qint64 from, qint64 by)
{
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

// The ID3v1 tag at the end of the file, when it ends with one (and not with an APEv2 footer,
// which holds "TAG" too).
std::optional<Id3v1Tag> id3v1At(const QString& path)
{
    QFile file;
    if (!core::files::factsOf(path).isFile || !core::files::open(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 tail = qMin<qint64>(size, Id3v1Tag::kSize + 3);
    if (tail < Id3v1Tag::kSize || !file.seek(size - tail))
        return std::nullopt;
    const QByteArray bytes = file.read(tail);
    if (bytes.size() == Id3v1Tag::kSize + 3 && bytes.startsWith("APETAGEX"))
        return std::nullopt;
    return Id3v1Tag::parse(bytes.right(Id3v1Tag::kSize));
}

TagValues valuesOf(const Id3v1Tag& tag)
{
    TagValues values;
    values.title = tag.title;
    values.artist = tag.artist;
    values.album = tag.album;
    values.comment = tag.comment;
    values.year = tag.year;
    values.track = tag.track;
    values.genre = TagValues::genreNameOf(tag.genre);
    return values;
}

} // namespace

Id3v1Tag TagCarrier::id3v1Of(const TagValues& values)
{
    Id3v1Tag tag;
    tag.title = values.title;
    tag.artist = values.artist;
    tag.album = values.album;
    tag.track = values.track > 0 && values.track <= 255 ? values.track : 0;
    tag.comment = values.comment.left(TagFieldRules::commentLength(tag.track));
    tag.year = static_cast<qint16>(values.year > 0 && values.year <= 9999 ? values.year : 0);
    tag.genre = TagValues::genreNumberOf(values.genre);
    return tag;
}

TagValues TagCarrier::readMp3(const QString& path)
{
    const auto id3v2 = Id3v2Tag::readFile(path);
    if (id3v2.ok() && id3v2.value()) {
        const TagValues values = id3v2.value()->values();
        if (!values.isEmpty())
            return values;
    }
    if (const std::optional<Id3v1Tag> id3v1 = id3v1At(path))
        return valuesOf(*id3v1);
    return {};
}

core::Result<> TagCarrier::intoMp3(const QString& wavInput, QFileDevice& mp3Output)
{
    const TagValues values = WavTags::read(wavInput);
    if (values.isEmpty())
        return {};
    const QByteArray id3v2 = Id3v2Tag::renderNew(values);
    const QByteArray id3v1 = id3v1Of(values).render();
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
    return WavTags::appendTo(wavOutput, readMp3(mp3Input));
}

} // namespace tf::tags
