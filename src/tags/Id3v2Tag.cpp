#include "tags/Id3v2Tag.h"

#include "codec/TagBounds.h"
#include "core/FileAccess.h"
#include "tags/GenreTable.h"

#include <QFile>

#include <commentsframe.h>
#include <id3v2frame.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2synchdata.h>
#include <textidentificationframe.h>

#include <array>
#include <utility>

namespace tf::tags {

namespace {

namespace texts {
const QString kTagDamaged =
    QStringLiteral("The ID3v2 tag at the start of the file is damaged; it is left as it is.");
const QString kCannotRead = QStringLiteral("The file cannot be read: ");
const QString kNotAFile = QStringLiteral("The path does not name a regular file.");
const QString kFramePastEnd = QStringLiteral(
    "The ID3v2 tag's frame %1 at byte %2 says it holds %3 bytes, which run past the tag's end; "
    "the tag is left as it is, so that nothing of it is lost.");
const QString kExtendedHeaderPastEnd = QStringLiteral(
    "The ID3v2 tag's extended header says it holds more bytes than the tag; the tag is left as it is.");
const QString kCompressedTag =
    QStringLiteral("The ID3v2.2 tag is compressed as a whole, which no reader unpacks; it is left as it is.");
} // namespace texts

constexpr int kHeaderSize = 10;
// The largest tag the format can describe (28 bits of size), with header and footer.
constexpr qint64 kLargestTag = (qint64(1) << 28) + 2 * kHeaderSize;
// The room a tag that grows, or a new one, leaves for later edits in place.
constexpr int kPadding = 1024;

constexpr uchar kUnsynchronisation = 0x80;
constexpr uchar kExtendedHeader = 0x40; // in 2.2: the whole tag is compressed
constexpr uchar kFooter = 0x10;

// The fields the program reads and writes, and the frames that hold them in each version.
enum class Field
{
    Title,
    Artist,
    Album,
    Comment,
    Genre,
    Year,
    Track,
};

struct FieldFrames
{
    Field field;
    std::array<const char*, 3> ids; // the ID written in 2.2, 2.3, 2.4
};

constexpr std::array<FieldFrames, 7> kFieldFrames{{
    {Field::Title, {"TT2", "TIT2", "TIT2"}},
    {Field::Artist, {"TP1", "TPE1", "TPE1"}},
    {Field::Album, {"TAL", "TALB", "TALB"}},
    {Field::Comment, {"COM", "COMM", "COMM"}},
    {Field::Genre, {"TCO", "TCON", "TCON"}},
    {Field::Year, {"TYE", "TYER", "TDRC"}},
    {Field::Track, {"TRK", "TRCK", "TRCK"}},
}};

// The field a stored frame ID holds in a tag of version. A 2.3 tag's year may be a TDRC too;
// a TYER in a 2.4 tag, which that version does not have, holds none.
std::optional<Field> fieldOf(const QByteArray& id, int version)
{
    if (id == "TYER" || id == "TDRC")
        return version == 3 || id == "TDRC" ? std::optional<Field>(Field::Year) : std::nullopt;
    for (const FieldFrames& entry : kFieldFrames) {
        for (const char* known : entry.ids) {
            if (id == known)
                return entry.field;
        }
    }
    return std::nullopt;
}

// Whether bytes start with what can be a frame ID of version: capitals and digits.
bool startsWithFrameId(const QByteArray& bytes, int version)
{
    const int length = version == 2 ? 3 : 4;
    if (bytes.size() < length)
        return false;
    for (int i = 0; i < length; ++i) {
        const char c = bytes.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

const char* idFor(Field field, int version)
{
    for (const FieldFrames& entry : kFieldFrames) {
        if (entry.field == field)
            return entry.ids[static_cast<std::size_t>(qBound(2, version, 4) - 2)];
    }
    return "";
}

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

QByteArray synchsafe(qint64 value)
{
    return toBytes(TagLib::ID3v2::SynchData::fromUInt(static_cast<unsigned int>(value)));
}

// The bytes as a frame of an unsynchronised tag holds them: a zero after every 0xFF that a
// reader would take for the start of a sync or that ends the data.
QByteArray unsynchronised(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<uchar>(bytes.at(i));
        out.append(static_cast<char>(byte));
        if (byte != 0xFF)
            continue;
        const bool last = i + 1 == bytes.size();
        const auto next = last ? uchar(0) : static_cast<uchar>(bytes.at(i + 1));
        if (last || next == 0 || (next & 0xE0) == 0xE0)
            out.append('\0');
    }
    return out;
}

// The text encoding that the frame replacing a stored one takes: the stored one's, where its
// content is plain (no compression, unsynchronisation or added length) and starts with an
// encoding the format knows; Latin-1 otherwise (TagLib takes a wider one where the text needs it).
TagLib::String::Type encodingOf(const QByteArray& frame, int version)
{
    const int header = static_cast<int>(TagLib::ID3v2::Frame::headerSize(static_cast<unsigned int>(version)));
    const bool plain = version == 2 || (frame.at(8) == '\0' && frame.at(9) == '\0');
    if (!plain || frame.size() <= header)
        return TagLib::String::Latin1;
    switch (frame.at(header)) {
    case 1:
        return TagLib::String::UTF16;
    case 2:
        return TagLib::String::UTF16BE;
    case 3:
        return TagLib::String::UTF8;
    default:
        return TagLib::String::Latin1;
    }
}

// The frame's bytes with the size in its header set to the content they hold.
QByteArray sizedFrame(QByteArray frame, int version)
{
    const int header = static_cast<int>(TagLib::ID3v2::Frame::headerSize(static_cast<unsigned int>(version)));
    const auto size = static_cast<quint32>(frame.size() - header);
    if (version == 2) {
        frame[3] = static_cast<char>((size >> 16) & 0xFF);
        frame[4] = static_cast<char>((size >> 8) & 0xFF);
        frame[5] = static_cast<char>(size & 0xFF);
    } else if (version == 3) {
        frame.replace(4, 4, toBytes(TagLib::ByteVector::fromUInt(size)));
    } else {
        frame.replace(4, 4, synchsafe(size));
    }
    return frame;
}

using Failure = core::Result<Id3v2Failure, std::optional<Id3v2Tag>>;

// TagLib's reader of frame headers, which it keeps for its frame classes.
struct FrameHeaders : TagLib::ID3v2::Frame
{
    using Header = TagLib::ID3v2::Frame::Header;
};
using FrameHeader = FrameHeaders::Header;

// TagLib's frames, rendered in a version of the caller's.
class TextFrame : public TagLib::ID3v2::TextIdentificationFrame
{
public:
    TextFrame(const char* id, TagLib::String::Type encoding, unsigned int version)
        : TextIdentificationFrame(TagLib::ByteVector(id), encoding)
    {
        header()->setVersion(version);
    }
};

class UserTextFrame : public TagLib::ID3v2::UserTextIdentificationFrame
{
public:
    UserTextFrame(TagLib::String::Type encoding, unsigned int version) : UserTextIdentificationFrame(encoding)
    {
        header()->setVersion(version);
    }
};

class CommentFrame : public TagLib::ID3v2::CommentsFrame
{
public:
    CommentFrame(TagLib::String::Type encoding, unsigned int version) : CommentsFrame(encoding)
    {
        header()->setVersion(version);
    }
};

} // namespace

struct Id3v2Tag::Parsed
{
    struct Frame
    {
        QByteArray id;    // as stored (a v2.3 tag's "TT2\0" without its NUL)
        QByteArray bytes; // header and content, as stored (a whole-tag unsynchronisation undone)
    };

    // The frame as TagLib reads it; null when it cannot, or when it is compressed beyond what
    // is inflated to read it.
    std::unique_ptr<TagLib::ID3v2::Frame> read(const Frame& frame) const
    {
        const FrameHeader header(toByteVector(frame.bytes), static_cast<unsigned int>(version));
        if (header.encryption() || (header.compression() && frame.bytes.size() > kLargestCompressedFrame))
            return nullptr;
        const TagLib::ID3v2::Header tagHeader(toByteVector(headerBytes));
        return std::unique_ptr<TagLib::ID3v2::Frame>(
            TagLib::ID3v2::FrameFactory::instance()->createFrame(toByteVector(readable(frame)), &tagHeader));
    }

    // The frame as TagLib reads it right: UTF-16 text without a byte order mark, which TagLib
    // drops, taken as little-endian (as the writers of such frames wrote it and other readers
    // read it). Only a plain text frame's: its content is the encoding and the text.
    QByteArray readable(const Frame& frame) const
    {
        const int header =
            static_cast<int>(TagLib::ID3v2::Frame::headerSize(static_cast<unsigned int>(version)));
        const bool plain = version == 2 || (frame.bytes.at(8) == '\0' && frame.bytes.at(9) == '\0');
        if (!plain || !frame.id.startsWith('T') || frame.id.startsWith("TXX") ||
            frame.bytes.size() < header + 3 || frame.bytes.at(header) != '\1')
            return frame.bytes;
        const QByteArray bom = frame.bytes.mid(header + 1, 2);
        if (bom == "\xFF\xFE" || bom == "\xFE\xFF")
            return frame.bytes;
        QByteArray fixed = frame.bytes;
        fixed.insert(header + 1, "\xFF\xFE", 2);
        return sizedFrame(fixed, version);
    }

    // The comment frame a player shows: the first without a description, else the first.
    std::optional<std::size_t> commentFrame() const
    {
        std::optional<std::size_t> first;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (fieldOf(frames[i].id, version) != Field::Comment)
                continue;
            const auto comment = read(frames[i]);
            const auto* text = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(comment.get());
            if (text && text->description().isEmpty())
                return i;
            if (!first)
                first = i;
        }
        return first;
    }

    // The frames that hold field: for the comment the one a player shows, for the others all.
    std::vector<std::size_t> framesOf(Field field) const
    {
        if (field == Field::Comment) {
            const std::optional<std::size_t> comment = commentFrame();
            return comment ? std::vector<std::size_t>{*comment} : std::vector<std::size_t>{};
        }
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (fieldOf(frames[i].id, version) == field)
                found.push_back(i);
        }
        return found;
    }

    QByteArray render(Field field, const QString& value, const Frame* old) const;
    // A frame TagLib rendered in 2.3 or 2.4, as this tag holds it: under a 2.2 header of id22 in
    // a 2.2 tag, unsynchronised in a 2.4 tag unsynchronised as a whole.
    QByteArray inTag(QByteArray frame, const char* id22) const;
    void set(Field field, const QString& value);

    // The user text frames of description, in their order.
    std::vector<std::size_t> userTextFrames(const QString& description) const
    {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].id != "TXXX" && frames[i].id != "TXX")
                continue;
            const auto frame = read(frames[i]);
            const auto* text = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame.get());
            if (text && QString::fromUtf8(text->description().toCString(true))
                                .compare(description, Qt::CaseInsensitive) == 0)
                found.push_back(i);
        }
        return found;
    }
    void setUserText(const QString& description, const QString& value);
    // Puts made in place of the first of the frames found (after the others where none was
    // found), and takes the rest of them; without made, takes them all.
    void replace(const std::vector<std::size_t>& found, const std::optional<Frame>& made);

    QByteArray bytes; // the tag as read, header to footer; empty for a new tag
    int version = 3;
    int revision = 0;
    uchar flags = 0;
    QByteArray headerBytes = QByteArray("ID3\x03\0\0\0\0\0\0", kHeaderSize);
    QByteArray extendedHeader; // as read; empty when there is none or when it goes on a write
    std::vector<Frame> frames;
    QString problem;
    bool changed = false;
};

// The frame of field holding value, in the tag's version; old is the frame it replaces.
QByteArray Id3v2Tag::Parsed::render(Field field, const QString& value, const Frame* old) const
{
    const std::unique_ptr<TagLib::ID3v2::Frame> oldFrame = old ? read(*old) : nullptr;
    // TagLib renders 2.3 and 2.4 frames; a 2.2 frame is a 2.3 one under a 2.2 header.
    const unsigned int renderVersion = version == 2 ? 3 : static_cast<unsigned int>(version);
    TagLib::ByteVector rendered;
    if (field == Field::Comment) {
        const auto* was = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(oldFrame.get());
        CommentFrame frame(old ? encodingOf(old->bytes, version) : TagLib::String::Latin1, renderVersion);
        frame.setLanguage(was && was->language().size() == 3 ? was->language() : TagLib::ByteVector("eng"));
        if (was)
            frame.setDescription(was->description());
        frame.setText(toTagString(value));
        rendered = frame.render();
    } else {
        const auto* was = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(oldFrame.get());
        QString text = value;
        // A track number keeps the total it was given with ("3/12").
        if (field == Field::Track && was) {
            const QString before = toQString(was->toString());
            const qsizetype slash = before.indexOf(QLatin1Char('/'));
            if (slash >= 0)
                text += before.mid(slash);
        }
        TextFrame frame(idFor(field, static_cast<int>(renderVersion)),
                        old ? encodingOf(old->bytes, version) : TagLib::String::Latin1, renderVersion);
        frame.setText(toTagString(text));
        rendered = frame.render();
    }
    return inTag(toBytes(rendered), idFor(field, 2));
}

QByteArray Id3v2Tag::Parsed::inTag(QByteArray out, const char* id22) const
{
    if (version == 2) {
        const QByteArray content = out.mid(kHeaderSize);
        const auto size = static_cast<quint32>(content.size());
        QByteArray header(id22);
        header.append(static_cast<char>((size >> 16) & 0xFF));
        header.append(static_cast<char>((size >> 8) & 0xFF));
        header.append(static_cast<char>(size & 0xFF));
        return header + content;
    }
    if (version == 4 && (flags & kUnsynchronisation)) {
        // Every frame of a tag unsynchronised as a whole is unsynchronised, and says so.
        const QByteArray content = unsynchronised(out.mid(kHeaderSize));
        out = out.left(kHeaderSize);
        out.replace(4, 4, synchsafe(content.size()));
        out[9] = static_cast<char>(out.at(9) | 0x02);
        out += content;
    }
    return out;
}

void Id3v2Tag::Parsed::replace(const std::vector<std::size_t>& found, const std::optional<Frame>& made)
{
    std::optional<std::size_t> keep;
    if (made && found.empty()) {
        frames.push_back(*made);
    } else if (made) {
        frames[found.front()] = *made;
        keep = found.front();
    }
    // The others of them (a duplicate title, a 2.3 tag's TDRC beside its TYER) go.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (*it != keep)
            frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    changed = true;
}

void Id3v2Tag::Parsed::set(Field field, const QString& value)
{
    const std::vector<std::size_t> found = framesOf(field);
    std::optional<Frame> made;
    if (!value.isEmpty())
        made = Frame{idFor(field, version),
                     render(field, value, found.empty() ? nullptr : &frames[found.front()])};
    replace(found, made);
}

void Id3v2Tag::Parsed::setUserText(const QString& description, const QString& value)
{
    std::optional<Frame> made;
    if (!value.isEmpty()) {
        const unsigned int renderVersion = version == 2 ? 3 : static_cast<unsigned int>(version);
        UserTextFrame frame(TagLib::String::Latin1, renderVersion);
        frame.setDescription(toTagString(description));
        frame.setText(toTagString(value));
        made = Frame{version == 2 ? QByteArray("TXX") : QByteArray("TXXX"),
                     inTag(toBytes(frame.render()), "TXX")};
    }
    replace(userTextFrames(description), made);
}

Id3v2Tag::Id3v2Tag(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
Id3v2Tag::Id3v2Tag(Id3v2Tag&&) noexcept = default;
Id3v2Tag& Id3v2Tag::operator=(Id3v2Tag&&) noexcept = default;
Id3v2Tag::~Id3v2Tag() = default;

Id3v2Tag::Id3v2Tag(const Id3v2Tag& other) : parsed_(std::make_unique<Parsed>(*other.parsed_)) {}

Id3v2Tag& Id3v2Tag::operator=(const Id3v2Tag& other)
{
    if (this != &other)
        parsed_ = std::make_unique<Parsed>(*other.parsed_);
    return *this;
}

core::Result<Id3v2Failure, std::optional<Id3v2Tag>> Id3v2Tag::parse(const QByteArray& bytes)
{
    if (!bytes.startsWith("ID3"))
        return Failure::success(std::nullopt);
    const std::optional<qint64> size = codec::TagBounds::id3v2Size(bytes);
    if (!size || *size > bytes.size())
        return Failure::failure(Id3v2Failure::Damaged, texts::kTagDamaged);
    auto parsed = std::make_unique<Parsed>();
    Parsed& tag = *parsed;
    tag.bytes = bytes.left(*size);
    tag.headerBytes = bytes.left(kHeaderSize);
    const TagLib::ID3v2::Header header(toByteVector(tag.headerBytes));
    tag.version = static_cast<int>(header.majorVersion());
    tag.revision = static_cast<uchar>(bytes.at(4));
    tag.flags = static_cast<uchar>(bytes.at(5));
    QByteArray area = bytes.mid(kHeaderSize, header.tagSize());
    if (tag.version <= 3 && (tag.flags & kUnsynchronisation))
        area = toBytes(TagLib::ID3v2::SynchData::decode(toByteVector(area)));
    if (tag.version == 2 && (tag.flags & kExtendedHeader)) {
        tag.problem = texts::kCompressedTag;
        return Failure::success(std::optional<Id3v2Tag>(Id3v2Tag(std::move(parsed))));
    }

    qint64 at = 0;
    // Some taggers set the flag of an extended header and write none: frames follow at once.
    if (tag.version >= 3 && (tag.flags & kExtendedHeader) && !startsWithFrameId(area, tag.version)) {
        // Its size: in 2.3 a plain number that leaves out its own four bytes, in 2.4 synchsafe.
        const TagLib::ByteVector sizeBytes = toByteVector(area.left(4));
        const qint64 extended = tag.version == 3 ? qint64(sizeBytes.toUInt(true)) + 4
                                                 : qint64(TagLib::ID3v2::SynchData::toUInt(sizeBytes));
        if (area.size() < 4 || extended < 6 || extended > area.size()) {
            tag.problem = texts::kExtendedHeaderPastEnd;
            return Failure::success(std::optional<Id3v2Tag>(Id3v2Tag(std::move(parsed))));
        }
        // A 2.3 extended header holds the padding's size and a checksum, a 2.4 one may hold a
        // checksum: none of them stays true once frames change. Other 2.4 ones are kept.
        const bool checksum = tag.version == 4 && extended > 5 && (static_cast<uchar>(area.at(5)) & 0x20);
        if (tag.version == 4 && !checksum)
            tag.extendedHeader = area.left(extended);
        at = extended;
    }
    const int frameHeader =
        static_cast<int>(TagLib::ID3v2::Frame::headerSize(static_cast<unsigned int>(tag.version)));
    while (at + frameHeader <= area.size() && area.at(at) != '\0') {
        const FrameHeader frame(toByteVector(area.mid(at, frameHeader)),
                                static_cast<unsigned int>(tag.version));
        const qint64 end = at + frameHeader + qint64(frame.frameSize());
        QByteArray id = area.mid(at, tag.version == 2 ? 3 : 4);
        if (id.endsWith('\0'))
            id.chop(1);
        if (end > area.size()) {
            tag.problem = texts::kFramePastEnd.arg(QString::fromLatin1(id))
                              .arg(kHeaderSize + at)
                              .arg(frame.frameSize());
            // What it holds up to the end is read as it is; the tag is not written back.
            tag.frames.push_back(Parsed::Frame{id, sizedFrame(area.mid(at), tag.version)});
            break;
        }
        tag.frames.push_back(Parsed::Frame{id, area.mid(at, end - at)});
        at = end;
    }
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
    const std::optional<qint64> size = codec::TagBounds::id3v2Size(header);
    if (!size || *size > file.size() || *size > kLargestTag)
        return Failure::failure(Id3v2Failure::Damaged, texts::kTagDamaged);
    const QByteArray bytes = header + file.read(*size - kHeaderSize);
    if (bytes.size() != *size)
        return Failure::failure(Id3v2Failure::CannotRead, texts::kCannotRead + file.errorString());
    return parse(bytes);
}

Id3v2Tag Id3v2Tag::empty()
{
    return Id3v2Tag(std::make_unique<Parsed>());
}

int Id3v2Tag::version() const
{
    return parsed_->version;
}

qint64 Id3v2Tag::sizeRead() const
{
    return parsed_->bytes.size();
}

const QByteArray& Id3v2Tag::bytesRead() const
{
    return parsed_->bytes;
}

QStringList Id3v2Tag::frameIds() const
{
    QStringList ids;
    for (const Parsed::Frame& frame : parsed_->frames)
        ids << QString::fromLatin1(frame.id);
    return ids;
}

std::vector<QByteArray> Id3v2Tag::frameBytes() const
{
    std::vector<QByteArray> bytes;
    for (const Parsed::Frame& frame : parsed_->frames)
        bytes.push_back(frame.bytes);
    return bytes;
}

TagValues Id3v2Tag::values() const
{
    const Parsed& tag = *parsed_;
    TagValues values;
    // Each field from the first of its frames that holds a value.
    const auto textOf = [&](Field field) {
        for (const std::size_t i : tag.framesOf(field)) {
            const auto frame = tag.read(tag.frames[i]);
            if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame.get())) {
                if (!comment->text().isEmpty())
                    return toQString(comment->text());
                continue;
            }
            if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame.get())) {
                for (const TagLib::String& value : text->fieldList()) {
                    if (!value.isEmpty())
                        return toQString(value);
                }
            }
        }
        return QString();
    };
    values.title = textOf(Field::Title);
    values.artist = textOf(Field::Artist);
    values.album = textOf(Field::Album);
    values.comment = textOf(Field::Comment);
    values.date = textOf(Field::Year);
    // A 2.3 tag keeps the day and month apart, in TDAT ("DDMM").
    if (values.date.size() == 4 && tag.version <= 3) {
        for (const Parsed::Frame& frame : tag.frames) {
            if (frame.id != "TDAT" && frame.id != "TDA")
                continue;
            // TagLib drops TDAT, which 2.4 has not: its four digits, in whatever encoding.
            const int header =
                static_cast<int>(TagLib::ID3v2::Frame::headerSize(static_cast<unsigned int>(tag.version)));
            QString day;
            for (const char c : frame.bytes.mid(header + 1)) {
                if (c >= '0' && c <= '9' && day.size() < 4)
                    day += QLatin1Char(c);
            }
            if (day.size() == 4 && day.toInt() > 0)
                values.date += QStringLiteral("-%1-%2").arg(day.mid(2, 2), day.left(2));
            break;
        }
    }
    values.year = TagValues::numberAtStart(values.date);
    values.trackText = textOf(Field::Track);
    values.track = TagValues::numberAtStart(values.trackText);
    // The genre's name: a number of the ID3v1 list as its name there, a text as it is.
    const QString genre = textOf(Field::Genre);
    bool number = false;
    const int index = genre.toInt(&number);
    values.genre = number ? GenreTable::tagName(index) : genre;
    return values;
}

QString Id3v2Tag::writeProblem() const
{
    return parsed_->problem;
}

void Id3v2Tag::apply(const TagChanges& changes)
{
    Parsed& tag = *parsed_;
    if (changes.title)
        tag.set(Field::Title, *changes.title);
    if (changes.artist)
        tag.set(Field::Artist, *changes.artist);
    if (changes.album)
        tag.set(Field::Album, *changes.album);
    if (changes.comment)
        tag.set(Field::Comment, *changes.comment);
    if (changes.genre)
        tag.set(Field::Genre, *changes.genre);
    if (changes.year)
        tag.set(Field::Year, *changes.year > 0 ? QString::number(*changes.year) : QString());
    if (changes.track)
        tag.set(Field::Track, *changes.track > 0 ? QString::number(*changes.track) : QString());
    for (const auto& [description, value] : changes.userTexts)
        tag.setUserText(description, value);
}

QString Id3v2Tag::userText(const QString& description) const
{
    for (const std::size_t i : parsed_->userTextFrames(description)) {
        const auto frame = parsed_->read(parsed_->frames[i]);
        const auto* text = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame.get());
        const TagLib::StringList fields = text ? text->fieldList() : TagLib::StringList();
        // The first field is the description.
        if (fields.size() > 1)
            return toQString(fields[1]);
    }
    return QString();
}

QByteArray Id3v2Tag::render() const
{
    const Parsed& tag = *parsed_;
    if (!tag.changed)
        return tag.bytes;
    // Flags the version does not define go.
    uchar flags = tag.flags & (tag.version == 4 ? 0xF0 : tag.version == 3 ? 0xE0 : 0xC0);
    // A 2.3 tag's frames go out as they read; a dropped extended header goes with its flag.
    if (tag.version <= 3)
        flags &= static_cast<uchar>(~kUnsynchronisation);
    if (tag.extendedHeader.isEmpty())
        flags &= static_cast<uchar>(~kExtendedHeader);
    QByteArray body = tag.extendedHeader;
    for (const Parsed::Frame& frame : tag.frames)
        body += frame.bytes;
    const bool footer = tag.version == 4 && (flags & kFooter);
    // A tag with a footer has no padding; any other keeps its length where the frames fit.
    if (!footer) {
        const qint64 room = tag.bytes.size() - kHeaderSize;
        body.append(QByteArray(body.size() <= room ? room - body.size() : kPadding, '\0'));
    }
    QByteArray header("ID3");
    header.append(static_cast<char>(tag.version));
    header.append(static_cast<char>(tag.revision));
    header.append(static_cast<char>(flags));
    header.append(synchsafe(body.size()));
    QByteArray out = header + body;
    if (footer)
        out += QByteArray("3DI") + header.mid(3);
    return out;
}

} // namespace tf::tags
