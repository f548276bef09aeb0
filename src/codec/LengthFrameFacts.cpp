#include "codec/LengthFrameFacts.h"

#include "core/FileAccess.h"

#include <QFile>

namespace tf::codec {

namespace {

// Enough of a first frame for the Xing fields, the table of contents and LAME's extension.
constexpr qint64 kLengthFrameBytes = 512;

quint32 bigEndian32(const QByteArray& d, qsizetype at)
{
    if (at < 0 || at + 4 > d.size())
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(d.constData() + at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
}

// A LAME-style extension after the Xing fields: a version string of printable characters
// ("LAME3.100", "Lavc58.54"), then the VBR method, ..., the delay and padding (12 bits each).
void readLameExtension(const QByteArray& frame, qsizetype at, LengthFrameFacts* facts)
{
    if (at + 24 > frame.size())
        return;
    for (qsizetype i = at; i < at + 4; ++i) {
        const char c = frame[i];
        if (c < 0x20 || c > 0x7e)
            return;
    }
    const auto* b = reinterpret_cast<const uchar*>(frame.constData() + at);
    facts->lameMethod = b[9] & 0x0f;
    facts->delay = (b[21] << 4) | (b[22] >> 4);
    facts->padding = ((b[22] & 0x0f) << 8) | b[23];
}

} // namespace

LengthFrameFacts LengthFrameFacts::of(const QByteArray& frame, const MpegAudioHeader& h)
{
    LengthFrameFacts facts;
    if (h.layer != 3)
        return facts;
    const bool mono = h.channelMode == 3;
    const qsizetype sideInfo =
        h.version == MpegAudioHeader::Version::Mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // Some encoders put the tag where it would be without the CRC, others after it.
    for (const qsizetype tagAt : {qsizetype(4) + sideInfo, qsizetype(6) + sideInfo}) {
        const QByteArray tag = frame.mid(tagAt, 4);
        if (tag != "Xing" && tag != "Info")
            continue;
        facts.kind = tag == "Xing" ? Kind::Xing : Kind::Info;
        const quint32 flags = bigEndian32(frame, tagAt + 4);
        qsizetype at = tagAt + 8;
        if (flags & 1) {
            facts.frames = bigEndian32(frame, at);
            at += 4;
        }
        if (flags & 2)
            at += 4;
        if (flags & 4)
            at += 100;
        if (flags & 8)
            at += 4;
        readLameExtension(frame, at, &facts);
        return facts;
    }
    if (frame.mid(36, 4) == "VBRI") {
        facts.kind = Kind::Vbri;
        facts.frames = bigEndian32(frame, 36 + 14);
    }
    return facts;
}

LengthFrameFacts LengthFrameFacts::read(const QString& path, const MpegAudioHeader& first)
{
    QFile file;
    if (!core::files::open(file, path, QIODevice::ReadOnly) || !file.seek(first.offset))
        return {};
    return of(file.read(first.frameLength > 0 ? first.frameLength : kLengthFrameBytes), first);
}

} // namespace tf::codec
