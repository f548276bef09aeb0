/*
 * Builds a RIFF LIST/INFO chunk and an optional "id3 " chunk from tag values and appends them to a
 * WAV file, patching its RIFF size. listChunk first installs, once per process, a TagLib handler
 * that writes INFO texts as UTF-8 and reads them as UTF-8 or else Windows-1252. appendTo reads and
 * writes the device, and returns without writing when there is nothing to add or the file is no
 * plain RIFF WAVE.
 */
#include "tags/WavTags.h"

#include "core/Windows1252.h"

#include <QtEndian>

#include <infotag.h>

#include <mutex>

namespace tf::tags {

namespace {

TagLib::String toTagString(const QString& text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// INFO texts as UTF-8, and Windows-1252 (as the program reads other legacy text) where the
// bytes are no UTF-8. TagLib's base has no virtual
// destructor; the one object of this class lives until the program ends and is never deleted
// through the base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Utf8InfoTexts : public TagLib::RIFF::Info::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
        // The text ends at the first NUL; padding bytes after it are dropped.
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        // Invalid UTF-8 comes back changed from this round trip through QString, so a mismatch
        // sends the bytes to the Windows-1252 decoder instead.
        const QByteArray valid = QString::fromUtf8(bytes).toUtf8();
        if (valid == bytes)
            return TagLib::String(bytes.toStdString(), TagLib::String::UTF8);
        return TagLib::String(core::Windows1252::decode(bytes).toStdString(), TagLib::String::UTF8);
    }
    TagLib::ByteVector render(const TagLib::String& text) const override
    {
        return text.data(TagLib::String::UTF8);
    }
};
#pragma GCC diagnostic pop

} // namespace

void WavTags::useUtf8InfoTexts()
{
    static const Utf8InfoTexts handler;
    static std::once_flag once;
    // call_once keeps simultaneous first calls from setting the handler twice; the handler is a
    // function-local static, so the pointer TagLib keeps stays valid.
    std::call_once(once, [] { TagLib::RIFF::Info::Tag::setStringHandler(&handler); });
}

namespace {

void putLe32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

QByteArray WavTags::listChunk(const TagValues& values)
{
    useUtf8InfoTexts();
    TagLib::RIFF::Info::Tag info;
    const auto set = [&info](const char* id, const QString& text) {
        if (!text.isEmpty())
            info.setFieldText(id, toTagString(text));
    };
    set("INAM", values.title);
    set("IART", values.artist);
    set("IPRD", values.album);
    set("ICMT", values.comment);
    set("IGNR", values.genre);
    if (values.year > 0)
        set("ICRD", values.date.isEmpty() ? QString::number(values.year) : values.date);
    if (values.track > 0)
        set("ITRK", values.trackText.isEmpty() ? QString::number(values.track) : values.trackText);
    const TagLib::ByteVector body = info.render();
    // With no field set there is no LIST chunk at all; appendTo may still add an id3 chunk alone.
    if (body.isEmpty())
        return QByteArray();
    QByteArray chunk("LIST\0\0\0\0", 8);
    chunk.append(body.data(), static_cast<qsizetype>(body.size()));
    // The size counts the body only, not the 8-byte header or the pad byte; e.g. a 13-byte body
    // gives size 13 and a 22-byte chunk.
    putLe32(chunk, 4, static_cast<quint32>(body.size()));
    if (chunk.size() % 2)
        chunk.append('\0');
    return chunk;
}

core::Result<> WavTags::appendTo(QFileDevice& wav, const TagValues& values, const QByteArray& id3v2)
{
    QByteArray chunk = listChunk(values);
    if (!id3v2.isEmpty()) {
        QByteArray id3("id3 \0\0\0\0", 8);
        putLe32(id3, 4, static_cast<quint32>(id3v2.size()));
        chunk += id3 + id3v2;
        if (chunk.size() % 2)
            chunk.append('\0');
    }
    if (chunk.isEmpty())
        return {};
    if (!wav.seek(0))
        return core::Result<>::failure(QStringLiteral("the WAV output cannot be read: ") + wav.errorString());
    const QByteArray head = wav.read(12);
    // An RF64 file, or one that the list would take past the RIFF size's 4 GB, goes without it.
    const qint64 end = wav.size();
    // Chunks start on an even offset, so an odd-length file gets one pad byte first; e.g. end 1001
    // and a 40-byte chunk give 1042, and the RIFF size written is 1034.
    const qint64 grown = end + (end % 2) + chunk.size();
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE" ||
        grown - 8 > qint64(0xFFFFFFFFu))
        return {};
    const QByteArray tail = end % 2 ? QByteArray(1, '\0') + chunk : chunk;
    QByteArray size(4, '\0');
    putLe32(size, 0, static_cast<quint32>(grown - 8));
    // The RIFF size at offset 4 counts everything after its own 8-byte header, so it is rewritten
    // once the chunks are on.
    if (!wav.seek(end) || wav.write(tail) != tail.size() || !wav.seek(4) || wav.write(size) != 4 ||
        !wav.flush())
        return core::Result<>::failure(QStringLiteral("the tags cannot be written into the WAV output: ") +
                                       wav.errorString());
    return {};
}

} // namespace tf::tags
