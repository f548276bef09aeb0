#include "tags/Id3v2Tag.h"

#include "core/AtomicOutput.h"
#include "core/FileAccess.h"

#include <QFile>

#include <commentsframe.h>
#include <id3v2extendedheader.h>
#include <id3v2frame.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2synchdata.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tbytevectorstream.h>
#include <textidentificationframe.h>
#include <unknownframe.h>

#include <utility>

namespace tf::tags {

namespace {

namespace texts {
const QString kTagDamaged =
    QStringLiteral("The ID3v2 tag at the start of the file is damaged; it is left as it is.");
const QString kTagChanged =
    QStringLiteral("The ID3v2 tag has been changed since the file was read; open it again to edit its tag.");
const QString kCannotRead = QStringLiteral("The file cannot be read: ");
const QString kNotAFile = QStringLiteral("The path does not name a regular file.");
const QString kCannotWrite = QStringLiteral("The ID3v2 tag cannot be written: ");
const QString kFramesUnread = QStringLiteral(
    "The ID3v2 tag holds frames that cannot be read (a size that does not fit, or data that does not "
    "unpack); it is left as it is, so that nothing of it is lost.");
} // namespace texts

constexpr int kHeaderSize = 10;
// The largest tag the format can describe (28 bits of size), with header and footer.
constexpr qint64 kLargestTag = (qint64(1) << 28) + 2 * kHeaderSize;

TagLib::ByteVector toByteVector(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

QByteArray toBytes(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString toQString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

TagLib::String toTagString(const QString& text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// The complete size of the tag whose header starts bytes; nothing when it is no tag header.
std::optional<qint64> tagSizeOf(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize || !bytes.startsWith("ID3"))
        return std::nullopt;
    const TagLib::ID3v2::Header header(toByteVector(bytes.left(kHeaderSize)));
    const auto major = header.majorVersion();
    if (major < 2 || major > 4)
        return std::nullopt;
    // A size byte with its high bit set is no synchsafe size.
    for (int i = 6; i < kHeaderSize; ++i) {
        if (static_cast<uchar>(bytes.at(i)) & 0x80)
            return std::nullopt;
    }
    return qint64(header.completeTagSize());
}

// The first frame of id in tag, or null.
TagLib::ID3v2::Frame* firstFrame(const TagLib::ID3v2::Tag& tag, const char* id)
{
    const TagLib::ID3v2::FrameList& frames = tag.frameListMap()[id];
    return frames.isEmpty() ? nullptr : frames.front();
}

// The text encoding that new frames take: that of the tag's first text frame.
TagLib::String::Type encodingOf(const TagLib::ID3v2::Tag& tag)
{
    for (TagLib::ID3v2::Frame* frame : tag.frameList()) {
        if (auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame))
            return text->textEncoding();
    }
    return TagLib::String::Latin1;
}

void setTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& value)
{
    if (value.isEmpty()) {
        tag.removeFrames(id);
        return;
    }
    if (auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(firstFrame(tag, id))) {
        frame->setText(toTagString(value));
        return;
    }
    tag.removeFrames(id);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id), encodingOf(tag));
    frame->setText(toTagString(value));
    tag.addFrame(frame);
}

// The comment frame a player shows: the first without a description, else the first.
TagLib::ID3v2::CommentsFrame* commentFrame(const TagLib::ID3v2::Tag& tag)
{
    TagLib::ID3v2::CommentsFrame* first = nullptr;
    for (TagLib::ID3v2::Frame* frame : tag.frameListMap()["COMM"]) {
        auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
        if (!comment)
            continue;
        if (comment->description().isEmpty())
            return comment;
        if (!first)
            first = comment;
    }
    return first;
}

void setComment(TagLib::ID3v2::Tag& tag, const QString& value)
{
    TagLib::ID3v2::CommentsFrame* frame = commentFrame(tag);
    if (value.isEmpty()) {
        if (frame)
            tag.removeFrame(frame);
        return;
    }
    if (frame) {
        frame->setText(toTagString(value));
        return;
    }
    auto* added = new TagLib::ID3v2::CommentsFrame(encodingOf(tag));
    added->setLanguage("eng");
    added->setText(toTagString(value));
    tag.addFrame(added);
}

// The genre's name: a number of the ID3v1 list as its name there, or else as the program's
// table names it; a text as it is.
QString genreOf(const TagLib::ID3v2::Tag& tag)
{
    auto* frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(firstFrame(tag, "TCON"));
    if (!frame)
        return QString();
    for (const TagLib::String& field : frame->fieldList()) {
        if (field.isEmpty())
            continue;
        bool number = false;
        const int index = toQString(field).toInt(&number);
        if (!number)
            return toQString(field);
        return TagValues::genreNameOf(index);
    }
    return QString();
}

// The tag as TagLib writes it in version. TagLib keeps the flags of the header it read but
// writes the frames plainly: no unsynchronisation, no extended header. Those flags go, so that
// a reader does not undo what was never done; only a 2.4 tag has a footer.
QByteArray rendered(const TagLib::ID3v2::Tag& tag, int version)
{
    QByteArray out = toBytes(tag.render(version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3));
    if (out.size() < kHeaderSize)
        return out;
    const bool footer = static_cast<uchar>(out.at(5)) & 0x10;
    if (footer && version != 4 && out.size() >= 2 * kHeaderSize && out.right(kHeaderSize).startsWith("3DI"))
        out.chop(kHeaderSize);
    out[5] = static_cast<char>(footer && version == 4 ? 0x10 : 0x00);
    return out;
}

using Failure = core::Result<Id3v2Failure, std::optional<Id3v2Tag>>;

} // namespace

// The bytes read and TagLib's file over them, which owns the parsed tag.
struct Id3v2Tag::Parsed
{
    explicit Parsed(const QByteArray& tagBytes)
        : bytes(tagBytes), stream(toByteVector(tagBytes)),
          file(&stream, TagLib::ID3v2::FrameFactory::instance(), false)
    {
    }

    TagLib::ID3v2::Tag& tag() { return *file.ID3v2Tag(true); }
    const TagLib::ID3v2::Tag& tag() const { return *const_cast<TagLib::MPEG::File&>(file).ID3v2Tag(true); }

    QByteArray bytes; // the tag as read, header to footer
    TagLib::ByteVectorStream stream;
    TagLib::MPEG::File file;
    int version = 4;
};

Id3v2Tag::Id3v2Tag(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
Id3v2Tag::Id3v2Tag(Id3v2Tag&&) noexcept = default;
Id3v2Tag& Id3v2Tag::operator=(Id3v2Tag&&) noexcept = default;
Id3v2Tag::~Id3v2Tag() = default;

core::Result<Id3v2Failure, std::optional<Id3v2Tag>> Id3v2Tag::parse(const QByteArray& bytes)
{
    if (!bytes.startsWith("ID3"))
        return Failure::success(std::nullopt);
    const std::optional<qint64> size = tagSizeOf(bytes);
    if (!size || *size > bytes.size())
        return Failure::failure(Id3v2Failure::Damaged, texts::kTagDamaged);
    auto parsed = std::make_unique<Parsed>(bytes.left(*size));
    if (!parsed->file.hasID3v2Tag())
        return Failure::failure(Id3v2Failure::Damaged, texts::kTagDamaged);
    parsed->version = static_cast<int>(parsed->tag().header()->majorVersion());
    return Failure::success(std::optional<Id3v2Tag>(Id3v2Tag(std::move(parsed))));
}

core::Result<Id3v2Failure, std::optional<Id3v2Tag>> Id3v2Tag::readFile(const QString& path)
{
    // Only a regular file: opening a pipe would wait for a writer, a device never ends.
    if (!core::files::factsOf(path).isFile)
        return Failure::failure(Id3v2Failure::CannotRead, texts::kNotAFile);
    QFile file;
    if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadOnly); !opened)
        return Failure::failure(Id3v2Failure::CannotRead, texts::kCannotRead + opened.reason());
    const QByteArray header = file.read(kHeaderSize);
    if (!header.startsWith("ID3"))
        return Failure::success(std::nullopt);
    const std::optional<qint64> size = tagSizeOf(header);
    if (!size || *size > file.size() || *size > kLargestTag)
        return Failure::failure(Id3v2Failure::Damaged, texts::kTagDamaged);
    const QByteArray bytes = header + file.read(*size - kHeaderSize);
    if (bytes.size() != *size)
        return Failure::failure(Id3v2Failure::CannotRead, texts::kCannotRead + file.errorString());
    return parse(bytes);
}

QByteArray Id3v2Tag::renderNew(const TagValues& values)
{
    if (values.isEmpty())
        return QByteArray();
    TagLib::ID3v2::Tag tag;
    const TagChanges changes = TagChanges::allOf(values);
    // A tag made here is one of TagLib's own; the same steps as apply().
    Id3v2Tag made(std::make_unique<Parsed>(QByteArray()));
    made.parsed_->version = 3;
    made.apply(changes);
    return toBytes(made.parsed_->tag().render(TagLib::ID3v2::v3));
}

int Id3v2Tag::version() const
{
    return parsed_->version;
}

qint64 Id3v2Tag::sizeRead() const
{
    return parsed_->bytes.size();
}

TagValues Id3v2Tag::values() const
{
    const TagLib::ID3v2::Tag& tag = parsed_->tag();
    TagValues values;
    values.title = toQString(tag.title());
    values.artist = toQString(tag.artist());
    values.album = toQString(tag.album());
    if (const TagLib::ID3v2::CommentsFrame* comment = commentFrame(tag))
        values.comment = toQString(comment->text());
    values.genre = genreOf(tag);
    if (const TagLib::ID3v2::Frame* year = firstFrame(tag, "TDRC"))
        values.year = TagValues::numberAtStart(toQString(year->toString()));
    if (const TagLib::ID3v2::Frame* track = firstFrame(tag, "TRCK"))
        values.track = TagValues::numberAtStart(toQString(track->toString()));
    return values;
}

QString Id3v2Tag::writeProblem() const
{
    const TagLib::ID3v2::Tag& tag = parsed_->tag();
    const TagLib::ID3v2::Header& header = *tag.header();
    const unsigned int version = header.majorVersion();
    // An extended header, the experimental flag or flags the version does not define: TagLib
    // does not write such a tag back as it was.
    const auto flags = static_cast<uchar>(parsed_->bytes.at(5));
    if (flags & ~(version == 4 ? 0x90 : 0x80))
        return texts::kFramesUnread;
    TagLib::ByteVector frames = toByteVector(parsed_->bytes.mid(kHeaderSize, header.tagSize()));
    if (header.unsynchronisation() && version <= 3)
        frames = TagLib::ID3v2::SynchData::decode(frames);
    qint64 read = header.extendedHeader() && tag.extendedHeader() ? tag.extendedHeader()->size() : 0;
    const unsigned int frameHeader = TagLib::ID3v2::Frame::headerSize(version);
    for (const TagLib::ID3v2::Frame* frame : tag.frameList()) {
        read += frameHeader + frame->size();
        // Content that TagLib could not read (compressed data that does not inflate) leaves a
        // frame of data with nothing in it, which a write would drop. Frames TagLib does not
        // know it keeps as they are.
        if (frame->size() > 5 && frame->toString().isEmpty() &&
            !dynamic_cast<const TagLib::ID3v2::UnknownFrame*>(frame))
            return texts::kFramesUnread;
    }
    // What follows the frames TagLib read is padding, unless it stopped at a frame it could not.
    for (qint64 i = read; i < qint64(frames.size()); ++i) {
        if (frames.at(static_cast<unsigned int>(i)) != '\0')
            return texts::kFramesUnread;
    }
    // The tag as TagLib writes it back, with a frame changed, must read as it was written,
    // frame for frame (in any order: a 2.3 tag's year goes out as TYER and comes back as TDRC).
    Parsed probe(parsed_->bytes);
    setTextFrame(probe.tag(), "TIT2", QStringLiteral("\u00e4\u4e2d"));
    const Parsed again(rendered(probe.tag(), static_cast<int>(version)));
    if (!again.file.hasID3v2Tag())
        return texts::kFramesUnread;
    const auto framesOf = [](const TagLib::ID3v2::Tag& t) {
        QStringList list;
        for (const TagLib::ID3v2::Frame* frame : t.frameList())
            list << toQString(TagLib::String(frame->frameID())) + QLatin1Char('\n') +
                        toQString(frame->toString());
        list.sort();
        return list;
    };
    if (framesOf(probe.tag()) != framesOf(again.tag()))
        return texts::kFramesUnread;
    return QString();
}

void Id3v2Tag::apply(const TagChanges& changes)
{
    TagLib::ID3v2::Tag& tag = parsed_->tag();
    if (changes.title)
        setTextFrame(tag, "TIT2", *changes.title);
    if (changes.artist)
        setTextFrame(tag, "TPE1", *changes.artist);
    if (changes.album)
        setTextFrame(tag, "TALB", *changes.album);
    if (changes.comment)
        setComment(tag, *changes.comment);
    if (changes.genre)
        setTextFrame(tag, "TCON", *changes.genre);
    if (changes.year) {
        // TagLib holds the year of a 2.3 tag as TDRC too and writes it back as TYER.
        setTextFrame(tag, "TDRC", *changes.year > 0 ? QString::number(*changes.year) : QString());
    }
    if (changes.track)
        setTextFrame(tag, "TRCK", *changes.track > 0 ? QString::number(*changes.track) : QString());
}

QByteArray Id3v2Tag::render() const
{
    TagLib::ID3v2::Tag& tag = parsed_->tag();
    QByteArray out = rendered(tag, parsed_->version);
    const qint64 room = parsed_->bytes.size();
    const bool footer = out.size() >= kHeaderSize && (static_cast<uchar>(out.at(5)) & 0x10);
    // TagLib shortens generous padding; a tag that fits keeps the length it had, so that it is
    // written in place.
    if (out.size() < room && !footer) {
        out.append(QByteArray(room - out.size(), '\0'));
        const TagLib::ByteVector size =
            TagLib::ID3v2::SynchData::fromUInt(static_cast<unsigned int>(room - kHeaderSize));
        out.replace(6, 4, toBytes(size));
    }
    return out;
}

core::Result<TagFailure> Id3v2Tag::replaceIn(const QString& path) const
{
    using Result = core::Result<TagFailure>;
    const QByteArray bytes = render();
    QFile file;
    if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadWrite); !opened)
        return Result::failure(TagFailure::CannotOpen, texts::kCannotWrite + opened.reason());
    if (file.read(parsed_->bytes.size()) != parsed_->bytes)
        return Result::failure(TagFailure::FileChanged, texts::kTagChanged);

    if (bytes.size() == parsed_->bytes.size()) {
        if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush()) {
            const QString why = file.errorString();
            // Put back what was there; the write reached the same bytes.
            if (file.seek(0))
                file.write(parsed_->bytes);
            file.flush();
            return Result::failure(TagFailure::WriteFailed, texts::kCannotWrite + why);
        }
        return Result();
    }

    core::AtomicOutput output(path, core::AtomicOutput::Existing::Updated);
    if (const auto opened = output.open(); !opened)
        return Result::failure(TagFailure::WriteFailed, texts::kCannotWrite + opened.reason());
    QFileDevice& out = output.device();
    bool written = out.write(bytes) == bytes.size() && file.seek(parsed_->bytes.size());
    constexpr qint64 kChunk = 1 << 20;
    while (written && !file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    if (!written) {
        const QString why = out.error() != QFileDevice::NoError ? out.errorString() : file.errorString();
        output.abandon();
        return Result::failure(TagFailure::WriteFailed, texts::kCannotWrite + why);
    }
    if (const core::Result<> named = output.commit(); !named)
        return Result::failure(TagFailure::WriteFailed, texts::kCannotWrite + named.reason());
    return Result();
}

} // namespace tf::tags
