#include "project/ProjectFile.h"

#include "core/AtomicOutput.h"
#include "core/Windows1252.h"
#include "project/ProjectTexts.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace tf::project {

namespace {

using Code = ProjectFileFailure;

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Result<Code> failure(Code code, const QString& format, const QString& path, const QString& reason)
{
    return Result<Code>::failure(code, format.arg(shownPath(path), reason));
}

} // namespace

template <typename Decode> QStringList ProjectFile::splitDecoded(QByteArrayView data, Decode decode)
{
    // CR and LF never occur inside a UTF-8 or Windows-1252 character, so the bytes can be cut
    // into lines before they are decoded, one line at a time.
    QStringList lines;
    lines.reserve(std::min<qsizetype>(data.count('\n') + 1, kMaxEntries + 1));
    const char* p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        QString line;
        if (!decode(QByteArrayView(p + start, i - start), line))
            return {};
        lines.append(std::move(line));
        if (lines.size() > kMaxEntries)
            return lines;
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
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
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    bool valid = true;
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringList lines = splitDecoded(data, [&](QByteArrayView line, QString& out) {
        out = utf8.decode(line);
        valid = !utf8.hasError();
        return valid;
    });
    if (valid)
        return lines;
    return splitDecoded(QByteArrayView(bytes), [](QByteArrayView line, QString& out) {
        out = Windows1252::decode(line);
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
    qsizetype room = markFirst ? 3 : 0;
    for (const QString& e : entries)
        room += utf8.requiredSpace(e.size()) + 2;
    QByteArray out(room, Qt::Uninitialized);
    char* end = out.data();
    if (markFirst)
        end = std::copy_n("\xEF\xBB\xBF", 3, end);
    for (const QString& e : entries) {
        end = utf8.appendToBuffer(end, e);
        *end++ = '\r';
        *end++ = '\n';
    }
    out.truncate(end - out.constData());
    return out;
}

ProjectFileContents ProjectFile::read(const QString& path)
{
    ProjectFileContents result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = failure(Code::OpenFailed, texts::kOpenFailed, path, file.errorString());
        return result;
    }
    // A device or a growing file may report a size of 0; reading stops at the limit either way.
    if (file.size() > kMaxBytes) {
        result.status = failure(Code::TooLarge, texts::kOpenFailed, path, texts::kTooLarge);
        return result;
    }
    // Read in steps: QIODevice::read(n) allocates n bytes up front, whatever the file holds.
    constexpr qint64 kStep = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= kMaxBytes) {
        const QByteArray chunk = file.read(std::min(kStep, kMaxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        result.status = failure(Code::ReadFailed, texts::kOpenFailed, path, file.errorString());
        return result;
    }
    if (bytes.size() > kMaxBytes) {
        result.status = failure(Code::TooLarge, texts::kOpenFailed, path, texts::kTooLarge);
        return result;
    }
    QStringList lines = parse(bytes);
    if (lines.size() > kMaxEntries) {
        result.status = failure(Code::TooLarge, texts::kOpenFailed, path, texts::kTooManyLines);
        return result;
    }
    result.entries = std::move(lines);
    return result;
}

Result<ProjectFileFailure> ProjectFile::write(const QString& path, const QStringList& entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].contains(QLatin1Char('\r')) || entries[i].contains(QLatin1Char('\n')))
            return failure(Code::EntryHasLineBreak, texts::kSaveFailed, path,
                           texts::kLineBreakInEntry.arg(i + 1));
    }
    AtomicOutput file(path, AtomicOutput::Existing::Updated);
    if (const Result<> opened = file.open(); !opened)
        return failure(Code::WriteFailed, texts::kSaveFailed, path, opened.reason());
    const QByteArray bytes = encode(entries);
    if (file.device().write(bytes) != bytes.size())
        return failure(Code::WriteFailed, texts::kSaveFailed, path, file.device().errorString());
    if (const Result<> named = file.commit(); !named)
        return failure(Code::WriteFailed, texts::kSaveFailed, path, named.reason());
    return {};
}

} // namespace tf::project
