// The project file reader on arbitrary bytes, and the writer's round trip.
//
// The entries read are compared with a model of the reader's rules that shares no code with it:
// the bytes are UTF-8 (a leading byte order mark dropped) when glibc's iconv finds them valid,
// else Windows-1252 as iconv maps that code page (the five bytes it leaves undefined give the C1
// control of the same value); lines end at CR LF, LF or CR, and a last line without an end counts.
//
// Two lists then go through write() and read(): the entries just read (opening a file and saving
// it again), and the input cut at its NUL bytes, each piece taken as UTF-8. A list that the writer
// accepts reads back the same; a list with a CR or LF in an entry is refused and leaves the file
// that was there as it was.
#include "FuzzCheck.h"
#include "FuzzFile.h"
#include "project/ProjectFile.h"

#include <QFile>

#include <array>
#include <iconv.h>

using tf::project::ProjectFile;
using Code = tf::project::ProjectFileFailure;

namespace {

// The whole of bytes converted from UTF-8 by iconv, or false when iconv finds them invalid.
bool decodeUtf8WithIconv(QByteArrayView bytes, QString& out)
{
    static const iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    FUZZ_CHECK(cd != iconv_t(-1));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A UTF-8 character never takes fewer bytes than UTF-16 code units.
    out.resize(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t dstLeft = size_t(out.size()) * 2;
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == size_t(-1) || inLeft != 0)
        return false;
    out.truncate(out.size() - qsizetype(dstLeft / 2));
    return true;
}

QString decodeWindows1252WithIconv(QByteArrayView bytes)
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t;
        const iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        FUZZ_CHECK(cd != iconv_t(-1));
        for (int b = 0; b < 256; ++b) {
            char byte = char(b);
            char16_t unit = 0;
            char* in = &byte;
            size_t inLeft = 1;
            char* dst = reinterpret_cast<char*>(&unit);
            size_t dstLeft = 2;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool defined = iconv(cd, &in, &inLeft, &dst, &dstLeft) != size_t(-1) && dstLeft == 0;
            t[size_t(b)] = defined ? QChar(unit) : QChar(char16_t(b));
        }
        iconv_close(cd);
        return t;
    }();
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out.append(table[static_cast<unsigned char>(c)]);
    return out;
}

QStringList expectedEntries(QByteArrayView bytes)
{
    const QByteArrayView bom("\xEF\xBB\xBF");
    QString text;
    if (!decodeUtf8WithIconv(bytes.startsWith(bom) ? bytes.sliced(3) : bytes, text))
        text = decodeWindows1252WithIconv(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) // what follows the last line end, or an empty file
        lines.removeLast();
    return lines;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Saves entries over the file at path, then opens it again.
void checkWriteThenRead(const QString& path, const QStringList& entries)
{
    bool hasLineBreak = false;
    for (const QString& entry : entries)
        hasLineBreak |= entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n'));
    const QByteArray before = fileBytes(path);
    const auto error = ProjectFile::write(path, entries);
    if (hasLineBreak) {
        FUZZ_CHECK(error.code() == Code::EntryHasLineBreak && !error.reason().isEmpty());
        FUZZ_CHECK(fileBytes(path) == before);
        return;
    }
    FUZZ_CHECK(error.ok());
    const auto back = ProjectFile::read(path);
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back.value() == entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile input(".klt");
    static FuzzFile saved(".klt");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList expected = expectedEntries(bytes);
    FUZZ_CHECK(ProjectFile::parse(bytes) == expected);
    const auto read = ProjectFile::read(input.write(data, size));
    FUZZ_CHECK(read.ok());
    FUZZ_CHECK(read.value() == expected);

    checkWriteThenRead(saved.path(), expected);
    QStringList pieces;
    for (const QByteArray& piece : bytes.split('\0'))
        pieces.append(QString::fromUtf8(piece));
    checkWriteThenRead(saved.path(), pieces);
    return 0;
}
