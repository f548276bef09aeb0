/*
 * Builds the ID3v2.3 tag that an MP3 encoding gets from its input's tags, choosing a reader by the
 * input's first 12 bytes: RIFF/WAVE and FORM/AIFF or AIFC go through the RIFF chunk scan, fLaC or
 * ID3 through TagLib's FLAC reader, OggS through the Vorbis and then the Opus reader. Vorbis
 * comments and pictures are rendered through a new TagLib ID3v2 tag, and an ID3 chunk is kept byte
 * for byte when it is a 2.3 tag that can be written whole. A WAV's INFO list only fills fields the
 * ID3 data leaves empty. Each failure gives an empty byte array.
 */
#include "tags/InputTags.h"

#include "tags/BoundedFrameFactory.h"
#include "tags/Id3v2Tag.h"
#include "tags/RiffChunks.h"
#include "tags/TagFileStream.h"
#include "tags/WavTags.h"

#include <attachedpictureframe.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <mpegfile.h>
#include <opusfile.h>
#include <tbytevectorstream.h>
#include <tpropertymap.h>
#include <vorbisfile.h>
#include <xiphcomment.h>

#include <optional>

namespace tf::tags {

namespace {

// The largest picture carried into the MP3.
constexpr unsigned int kLargestPicture = 16u << 20;

QByteArray toBytes(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TagLib::ByteVector toByteVector(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// A tag of properties (a Vorbis comment's keys) and pictures, as TagLib writes it in 2.3.
QByteArray rendered(const TagLib::PropertyMap& properties,
                    const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    TagLib::ID3v2::Tag tag;
    tag.setProperties(properties);
    for (const TagLib::FLAC::Picture* picture : pictures) {
        if (picture->data().size() > kLargestPicture)
            continue;
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType(picture->mimeType());
        frame->setDescription(picture->description());
        // FLAC picture types use the same numbering as APIC types, so the number carries over
        // directly.
        frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(picture->type()));
        frame->setPicture(picture->data());
        tag.addFrame(frame);
    }
    // An input with neither fields nor pictures gives no tag at all.
    if (tag.isEmpty() && pictures.isEmpty())
        return QByteArray();
    return toBytes(tag.render(TagLib::ID3v2::v3));
}

// An ID3v2 tag found in a chunk, as the MP3 gets it: a 2.3 tag frame for frame as stored, one
// of another version (or that cannot be kept whole) as TagLib reads it and writes it in 2.3.
QByteArray asVersion3(const QByteArray& chunk)
{
    const auto parsed = Id3v2Tag::parse(chunk);
    if (!parsed.ok() || !parsed.value())
        return QByteArray();
    // A 2.3 tag that could be written back whole goes out as the bytes it was stored as.
    if (parsed.value()->version() == 3 && parsed.value()->writeProblem().isEmpty())
        return parsed.value()->bytesRead();
    TagLib::ByteVectorStream stream(toByteVector(chunk));
    // The chunk is read as if it were an MPEG file, through the bounded frame factory and without
    // audio properties.
    TagLib::MPEG::File file(&stream, BoundedFrameFactory::instance(), false);
    if (!file.hasID3v2Tag())
        return QByteArray();
    return toBytes(file.ID3v2Tag()->render(TagLib::ID3v2::v3));
}

// The RIFF INFO list's fields as Vorbis-comment keys.
TagLib::PropertyMap propertiesOf(const TagLib::RIFF::Info::Tag& info)
{
    // ITRK comes before IPRT, and the first non-empty field for a key wins: ITRK "5" with IPRT "7"
    // gives TRACKNUMBER "5".
    static const std::pair<const char*, const char*> kFields[] = {
        {"INAM", "TITLE"},   {"IART", "ARTIST"}, {"IPRD", "ALBUM"},       {"ICRD", "DATE"},
        {"ICMT", "COMMENT"}, {"IGNR", "GENRE"},  {"ITRK", "TRACKNUMBER"}, {"IPRT", "TRACKNUMBER"},
    };
    TagLib::PropertyMap properties;
    for (const auto& [id, key] : kFields) {
        const TagLib::String text = info.fieldText(id);
        if (!text.isEmpty() && !properties.contains(key))
            properties.insert(key, TagLib::StringList(text));
    }
    return properties;
}

// The tag of a chunk, with the fields of an INFO list that it leaves empty.
QByteArray withInfo(QByteArray tag, const std::optional<QByteArray>& list)
{
    if (!list)
        return tag;
    const TagLib::RIFF::Info::Tag info(toByteVector(*list));
    // Without an ID3 chunk the INFO list alone makes the tag.
    if (tag.isEmpty())
        return rendered(propertiesOf(info), {});
    auto parsed = Id3v2Tag::parse(tag);
    // A chunk tag that cannot be parsed is passed on unfilled.
    if (!parsed.ok() || !parsed.value())
        return tag;
    Id3v2Tag id3 = std::move(parsed).value().value();
    const TagValues have = id3.values();
    TagValues fromInfo;
    fromInfo.title = QString::fromUtf8(info.title().toCString(true));
    fromInfo.artist = QString::fromUtf8(info.artist().toCString(true));
    fromInfo.album = QString::fromUtf8(info.album().toCString(true));
    fromInfo.comment = QString::fromUtf8(info.comment().toCString(true));
    fromInfo.genre = QString::fromUtf8(info.genre().toCString(true));
    fromInfo.year = static_cast<int>(info.year());
    fromInfo.track = static_cast<int>(info.track());
    TagChanges fill;
    if (have.title.isEmpty() && !fromInfo.title.isEmpty())
        fill.title = fromInfo.title;
    if (have.artist.isEmpty() && !fromInfo.artist.isEmpty())
        fill.artist = fromInfo.artist;
    if (have.album.isEmpty() && !fromInfo.album.isEmpty())
        fill.album = fromInfo.album;
    if (have.comment.isEmpty() && !fromInfo.comment.isEmpty())
        fill.comment = fromInfo.comment;
    if (have.genre.isEmpty() && !fromInfo.genre.isEmpty())
        fill.genre = fromInfo.genre;
    // A year or track of zero or less counts as missing, on either side.
    if (have.year <= 0 && fromInfo.year > 0)
        fill.year = fromInfo.year;
    if (have.track <= 0 && fromInfo.track > 0)
        fill.track = fromInfo.track;
    // With nothing to fill, the stored bytes go out untouched rather than re-rendered.
    if (fill.isEmpty())
        return tag;
    id3.apply(fill);
    // Per Id3v2Tag::render, the filled tag keeps its read length when it fits.
    return id3.render();
}

QByteArray fromRiff(TagLib::IOStream* stream, bool aiff)
{
    RiffChunks chunks(stream, aiff);
    // Any of the three chunk IDs is accepted; AIFF files skip the INFO list below.
    const std::optional<QByteArray> id3 = chunks.find({"id3 ", "ID3 ", "ID32"});
    const QByteArray tag = id3 ? asVersion3(*id3) : QByteArray();
    return aiff ? tag : withInfo(tag, chunks.find({"LIST"}, "INFO"));
}

QByteArray fromXiph(TagLib::Ogg::XiphComment* comment)
{
    if (!comment)
        return QByteArray();
    return rendered(comment->properties(), comment->pictureList());
}

} // namespace

QByteArray InputTags::id3v2For(const QString& input)
{
    // Set before any file, and so any INFO list, is read.
    WavTags::useUtf8InfoTexts();
    const std::unique_ptr<TagLib::FileStream> stream = TagFileStream::open(input);
    if (!stream)
        return QByteArray();
    const QByteArray head = toBytes(stream->readBlock(12));
    // Each reader starts from the file's start, so the stream is rewound after the peek.
    stream->seek(0);
    // Bytes 8 to 11 hold the form: a WAV begins "RIFF", a four-byte size, then "WAVE".
    const QByteArray form = head.mid(8, 4);
    if (head.startsWith("RIFF") && form == "WAVE")
        return fromRiff(stream.get(), false);
    if (head.startsWith("FORM") && (form == "AIFF" || form == "AIFC"))
        return fromRiff(stream.get(), true);
    // A FLAC stream preceded by an ID3v2 tag also starts "ID3" and is handed to the FLAC reader
    // too.
    if (head.startsWith("fLaC") || head.startsWith("ID3")) {
        TagLib::FLAC::File flac(stream.get(), BoundedFrameFactory::instance(), false);
        if (!flac.isValid())
            return QByteArray();
        TagLib::PropertyMap properties =
            flac.hasXiphComment() ? flac.xiphComment()->properties() : TagLib::PropertyMap();
        return rendered(properties, flac.pictureList());
    }
    if (head.startsWith("OggS")) {
        TagLib::Ogg::Vorbis::File vorbis(stream.get(), false);
        if (vorbis.isValid())
            return fromXiph(vorbis.tag());
        // The failed Vorbis attempt moved the stream, so it is rewound before trying Opus.
        stream->seek(0);
        TagLib::Ogg::Opus::File opus(stream.get(), false);
        if (opus.isValid())
            return fromXiph(opus.tag());
    }
    return QByteArray();
}

} // namespace tf::tags
