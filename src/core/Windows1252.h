#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tf::core {

// The Windows-1252 code page: one byte per character, Latin-1 in every position but
// 0x80..0x9F, where it holds the euro sign, curly quotes, dashes and a few letters. The five
// bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1
// control of the same value, as Windows itself maps them, so every byte decodes and every
// decoded text encodes back to the same bytes.
class Windows1252
{
public:
    // Every byte as its character.
    static QString decode(QByteArrayView bytes);

    // The byte that holds 'c', or -1 when no byte of the code page holds it.
    static int byteFor(char16_t c);

    // True when every character of 'text' has a byte.
    static bool canEncode(QStringView text);

    // The bytes of 'text', at most 'maxBytes' of them (-1: all); a character without a byte
    // (a surrogate pair counts as one) gives 'replacement'.
    static QByteArray encode(QStringView text, qsizetype maxBytes = -1, char replacement = '?');
};

} // namespace tf::core
