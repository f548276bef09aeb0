/*
 * Reads project and playlist files into lists of entries and writes lists back as UTF-8 lines.
 * read() takes the file's bytes in bounded steps and then chooses a decoding: an .m3u8 name goes
 * through namesOfBytes(), anything else through decodeLines(), which tries UTF-8 and falls back to
 * Windows-1252. After that fallback, withNamesAsBytes() puts back the byte-level names that exist
 * on disk, and a playlist then passes through playlistEntries(). write() checks the entries,
 * builds the bytes with encode() and hands them to core::AtomicOutput, whose commit() names the
 * file. splitDecoded() is the shared line cutter; each caller supplies the decoding of a single
 * line.
 */
#include "project/ProjectFile.h"

#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/Windows1252.h"
#include "project/ProjectTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace tf::project {

namespace {

using Code = ProjectFileFailure;

QByteArrayView withoutByteOrderMark(const QByteArray& bytes)
{
    const QByteArrayView data(bytes);
    // Only one leading mark is removed; a second mark right behind it stays in the data.
    return data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

template <typename Value = void>
core::Result<Code, Value> failure(Code code, const QString& format, const QString& path,
                                  const QString& reason)
{
    // The path is shown with native separators, so on Windows "C:/a.klt" appears in the message as
    // "C:\a.klt".
    return core::Result<Code, Value>::failure(code, format.arg(shownPath(path), reason));
}

// A failure of read().
ProjectFileContents readFailure(Code code, const QString& path, const QString& reason)
{
    return failure<QStringList>(code, texts::kOpenFailed, path, reason);
}

} // namespace

template <typename Decode> QStringList ProjectFile::splitDecoded(QByteArrayView data, Decode decode)
{
    // CR and LF never occur inside a UTF-8 or Windows-1252 character, so the bytes can be cut
    // into lines before they are decoded, one line at a time.
    QStringList lines;
    // Splitting stops after kMaxEntries + 1 lines, so the reservation never exceeds that even for
    // a file made only of line ends.
    lines.reserve(std::min<qsizetype>(data.count('\n') + 1, kMaxEntries + 1));
    const char* p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        QString line;
        // A line that fails to decode ends the whole split with an empty list; decodeLines()
        // learns of the failure through its own flag, not from this result.
        if (!decode(QByteArrayView(p + start, i - start), line))
            return {};
        lines.append(std::move(line));
        // Holding one line past the limit is enough for read() to refuse the file, so the rest is
        // not decoded.
        if (lines.size() > kMaxEntries)
            return lines;
        // CR LF counts as a single line end, while a lone CR or LF each end a line: "a\r\r\nb"
        // gives "a", "", "b".
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own; a file that ends in a line end adds no
    // empty line, and an empty file gives no lines.
    if (start < n) {
        QString line;
        if (!decode(QByteArrayView(p + start, n - start), line))
            return {};
        lines.append(std::move(line));
    }
    return lines;
}

QStringList ProjectFile::parse(const QByteArray& bytes)
{
    // The flag is dropped, so bytes read as Windows-1252 here are not checked against names on
    // disk as read() checks them.
    bool asWindows1252 = false;
    return decodeLines(bytes, asWindows1252);
}

QStringList ProjectFile::decodeLines(const QByteArray& bytes, bool& asWindows1252)
{
    const QByteArrayView data = withoutByteOrderMark(bytes);
    bool valid = true;
    // Stateless decoding treats each line on its own. ConvertInitialBom turns a U+FEFF at the
    // start of a line into a character instead of dropping it, which is how encode() gets a first
    // entry back behind its extra mark.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringList lines = splitDecoded(data, [&](QByteArrayView line, QString& out) {
        out = utf8.decode(line);
        valid = !utf8.hasError();
        return valid;
    });
    asWindows1252 = !valid;
    if (valid)
        return lines;
    // The fallback decodes the original bytes, not the data without the mark, and its decoder
    // never fails, so it always gives a result.
    return splitDecoded(QByteArrayView(bytes), [](QByteArrayView line, QString& out) {
        out = core::Windows1252::decode(line);
        return true;
    });
}

QByteArray ProjectFile::encode(const QStringList& entries)
{
    // One buffer sized for the worst case, filled in place and trimmed once.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The reader drops a leading byte order mark, so a first entry that starts with U+FEFF
    // is written behind one.
    const bool markFirst = !entries.isEmpty() && entries.first().startsWith(QChar::ByteOrderMark);
    // Each entry is given the encoder's upper bound for its length plus 2 bytes for CR LF; for
    // {"ab"} the buffer holds requiredSpace(2) + 2 bytes, and 4 bytes remain after trimming.
    qsizetype room = markFirst ? 3 : 0;
    for (const QString& e : entries)
        room += utf8.requiredSpace(e.size()) + 2;
    QByteArray out(room, Qt::Uninitialized);
    char* end = out.data();
    if (markFirst)
        end = std::copy_n("\xEF\xBB\xBF", 3, end);
    for (const QString& e : entries) {
        if (core::fileNames::hasForeignBytes(e)) {
            const QByteArray bytes = core::fileNames::toBytes(e);
            end = std::copy_n(bytes.constData(), bytes.size(), end);
        } else {
            end = utf8.appendToBuffer(end, e);
        }
        *end++ = '\r';
        *end++ = '\n';
    }
    // Cuts the buffer down to what was actually written.
    out.truncate(end - out.constData());
    return out;
}

QStringList ProjectFile::namesOfBytes(QByteArrayView data)
{
    return splitDecoded(data, [](QByteArrayView line, QString& out) {
        out = core::fileNames::fromBytes(line.toByteArray());
        return true;
    });
}

QStringList ProjectFile::withNamesAsBytes(const QByteArray& bytes, QStringList lines)
{
    // Both splits cut at the same CR and LF bytes, so line i of each reading comes from the same
    // bytes and the two lists can be paired by index.
    const QStringList asBytes = namesOfBytes(QByteArrayView(bytes));
    for (qsizetype i = 0; i < lines.size() && i < asBytes.size(); ++i) {
        if (asBytes[i] != lines[i] && !core::files::factsOf(lines[i]).exists &&
            core::files::factsOf(asBytes[i]).exists)
            lines[i] = asBytes[i];
    }
    return lines;
}

QStringList ProjectFile::playlistEntries(const QStringList& lines, const QString& folder)
{
    QStringList entries;
    entries.reserve(lines.size());
    const QDir base(folder);
    for (const QString& line : lines) {
        // Comment lines such as #EXTINF are dropped before any other test.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.isEmpty() || QDir::isAbsolutePath(line))
            entries.append(line);
        else if (line.startsWith(QLatin1String("file://")))
            entries.append(core::fileNames::fromLocalUrl(QUrl(line)));
        else if (isAddress(line))
            entries.append(line);
        else
            entries.append(QDir::cleanPath(base.absoluteFilePath(line)));
    }
    return entries;
}

bool ProjectFile::isPlaylist(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(texts::kPlaylistExtension, Qt::CaseInsensitive) == 0 ||
           suffix.compare(texts::kUtf8PlaylistExtension, Qt::CaseInsensitive) == 0;
}

bool ProjectFile::isAddress(const QString& entry)
{
    const qsizetype colon = entry.indexOf(QLatin1String("://"));
    if (colon < 1 || !isAsciiLetter(entry.at(0)))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = entry.at(i);
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') &&
            c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

ProjectFileContents ProjectFile::read(const QString& path)
{
    QFile file;
    if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadOnly); !opened)
        return readFailure(Code::OpenFailed, path, opened.reason());
    // A device or a growing file may report a size of 0; reading stops at the limit either way.
    if (file.size() > kMaxBytes)
        return readFailure(Code::TooLarge, path, texts::kTooLarge);
    // Read in steps: QIODevice::read(n) allocates n bytes up front, whatever the file holds.
    constexpr qint64 kStep = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= kMaxBytes) {
        // At most kMaxBytes + 1 bytes are asked for in total, so a single byte over the limit
        // shows that the file is too large; with 10 bytes left below the limit, the next read asks
        // for 11.
        const QByteArray chunk = file.read(std::min(kStep, kMaxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    // An empty chunk ends the loop both at end of file and on an error; this check tells the two
    // apart.
    if (file.error() != QFileDevice::NoError)
        return readFailure(Code::ReadFailed, path, file.errorString());
    if (bytes.size() > kMaxBytes)
        return readFailure(Code::TooLarge, path, texts::kTooLarge);
    // The flag stays false on the .m3u8 path, so only the Windows-1252 fallback goes on to the
    // byte-name check.
    bool asWindows1252 = false;
    const bool utf8ByName =
        QFileInfo(path).suffix().compare(texts::kUtf8PlaylistExtension, Qt::CaseInsensitive) == 0;
    QStringList lines =
        utf8ByName ? namesOfBytes(withoutByteOrderMark(bytes)) : decodeLines(bytes, asWindows1252);
    // A file that will be refused for its line count is spared the file lookups of
    // withNamesAsBytes().
    if (asWindows1252 && lines.size() <= kMaxEntries)
        lines = withNamesAsBytes(bytes, std::move(lines));
    if (lines.size() > kMaxEntries)
        return readFailure(Code::TooLarge, path, texts::kTooManyLines);
    if (isPlaylist(path))
        lines = playlistEntries(lines, QFileInfo(path).absolutePath());
    return ProjectFileContents::success(std::move(lines));
}

core::Result<ProjectFileFailure> ProjectFile::write(const QString& path, const QStringList& entries)
{
    // The entries are checked before anything is opened, so a refused list creates no output;
    // entries are counted from 1 in the message.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].contains(QLatin1Char('\r')) || entries[i].contains(QLatin1Char('\n')))
            return failure(Code::EntryHasLineBreak, texts::kSaveFailed, path,
                           texts::kLineBreakInEntry.arg(i + 1));
    }
    core::AtomicOutput file(path, core::AtomicOutput::Existing::Updated);
    if (const auto opened = file.open(); !opened)
        return failure(Code::WriteFailed, texts::kSaveFailed, path, opened.reason());
    const QByteArray bytes = encode(entries);
    // A short write returns before commit(), so the target is never renamed in that case.
    if (file.device().write(bytes) != bytes.size())
        return failure(Code::WriteFailed, texts::kSaveFailed, path, file.device().errorString());
    if (const core::Result<> named = file.commit(); !named)
        return failure(Code::WriteFailed, texts::kSaveFailed, path, named.reason());
    return {};
}

} // namespace tf::project
