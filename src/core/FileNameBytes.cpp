#include "core/FileNameBytes.h"

#include <QStringDecoder>
#include <QUrl>

namespace tf::core::fileNames {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// A unit of U+DC80..U+DCFF that is not the second half of a surrogate pair.
bool isEscapeAt(const QString& name, int i)
{
    const char16_t unit = name.at(i).unicode();
    return unit >= kFirstEscape && unit <= kLastEscape && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 where none starts there (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a cut sequence).
int validSequenceLength(const QByteArray& bytes, int at)
{
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[at + i]); };
    const int left = bytes.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

// Valid UTF-8 as text. QString::fromUtf8 drops a byte order mark at the start, which in a name is
// a character like any other.
QString decodedRun(const char* bytes, int size)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(bytes, size));
}

} // namespace

QString fromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    int runStart = 0;
    int at = 0;
    while (at < bytes.size()) {
        const int length = validSequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        name += decodedRun(bytes.constData() + runStart, at - runStart);
        name += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
        runStart = ++at;
    }
    name += decodedRun(bytes.constData() + runStart, at - runStart);
    return name;
}

QByteArray toBytes(const QString& name)
{
    if (!hasForeignBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    int runStart = 0;
    for (int i = 0; i < name.size(); ++i) {
        if (!isEscapeAt(name, i))
            continue;
        bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(name.at(i).unicode() & 0xFF);
        runStart = i + 1;
    }
    bytes += QStringView(name).mid(runStart).toUtf8();
    return bytes;
}

QString fromLocalUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    // An address naming another host (file://server/share) keeps Qt's reading.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return url.toLocalFile();
    return fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

bool hasForeignBytes(const QString& name)
{
    for (int i = 0; i < name.size(); ++i) {
        if (isEscapeAt(name, i))
            return true;
    }
    return false;
}

QString shown(const QString& name)
{
    if (!hasForeignBytes(name))
        return name;
    QString text;
    text.reserve(name.size() + 8);
    for (int i = 0; i < name.size(); ++i) {
        if (isEscapeAt(name, i))
            text += QStringLiteral("\\x") + QString::number(name.at(i).unicode() & 0xFF, 16).toUpper();
        else
            text += name.at(i);
    }
    return text;
}

} // namespace tf::core::fileNames
