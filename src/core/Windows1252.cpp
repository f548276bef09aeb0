/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte for each character. Decoding
 * indexes the 32-entry table kHigh for bytes 0x80..0x9F and widens every other byte unchanged.
 * Encoding goes the other way through byteFor(), which both canEncode() and encode() rely on.
 * kHigh is the only shared state and is read-only.
 */
#include "core/Windows1252.h"

#include <algorithm>
#include <array>

namespace tf::core {

namespace {

// The characters of the bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The output is sized to the input up front, since each byte yields exactly one UTF-16 unit; an
// empty view gives an empty string.
QString Windows1252::decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

// Returns an int so that -1 can mean "no byte".
int Windows1252::byteFor(char16_t c)
{
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte; 0x80..0x9F are not, and
    // must be found in kHigh like any other character.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const auto* at = std::find(kHigh.begin(), kHigh.end(), c);
    // A match at table index i gives byte 0x80 + i; for example, index 3 gives 0x83.
    return at == kHigh.end() ? -1 : 0x80 + static_cast<int>(at - kHigh.begin());
}

bool Windows1252::canEncode(QStringView text)
{
    // An empty text gives true, since all_of over no characters holds.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return byteFor(c.unicode()) >= 0; });
}

// For example, "abcdef" with maxBytes 3 gives "abc"; maxBytes 0 gives an empty array; a negative
// value encodes the whole text.
QByteArray Windows1252::encode(QStringView text, qsizetype maxBytes, char replacement)
{
    QByteArray out;
    out.reserve(maxBytes < 0 ? text.size() : std::min(maxBytes, text.size()));
    for (qsizetype i = 0; i < text.size() && (maxBytes < 0 || out.size() < maxBytes); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair is stepped over as one unit, and byteFor() then looks up only its
        // high half, so the pair yields a single output byte; a lone surrogate is looked up on its
        // own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int b = byteFor(c.unicode());
        out.append(b >= 0 ? static_cast<char>(b) : replacement);
    }
    return out;
}

} // namespace tf::core
