/*
 * Sends result lines and JSON records to the output stream, and errors, notes and a one-line
 * progress bar to the error stream. Every write first erases a shown bar, so text never lands
 * after it. The first failed write to the output stream is remembered: readerGone reports a closed
 * pipe from it, and endWith turns it into the exit code. When both streams reach the same file or
 * screen, problem writes a failure once rather than twice.
 */
#include "cli/Console.h"

#include "core/FileNameBytes.h"

#include <QJsonDocument>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::cli {

namespace {

// Both streams reach the same file, or a terminal each: the user's screen, which one line does.
bool sameFile(std::FILE* a, std::FILE* b)
{
    if (::isatty(::fileno(a)) == 1 && ::isatty(::fileno(b)) == 1)
        return true;
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::fstat(::fileno(a), &sa) == 0 && ::fstat(::fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

Console::Console(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), terminal_(::isatty(::fileno(err)) == 1), outIsErr_(sameFile(out, err))
{
}

void Console::sendResultsToErrorStream()
{
    // From here on a problem's message alone is shown, since its result line would repeat it on
    // the same stream.
    out_ = err_;
    outIsErr_ = true;
}

void Console::write(std::FILE* stream, const QByteArray& bytes)
{
    clearProgress();
    errno = 0;
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    const bool flushed = std::fflush(stream) == 0;
    // Only the first failure on the output stream is kept, and never one on the error stream; EIO
    // stands in when the failed write set no errno.
    if ((written != size_t(bytes.size()) || !flushed) && stream == out_ && stream != err_ &&
        outputError_ == 0)
        outputError_ = errno != 0 ? errno : EIO;
}

void Console::print(const QString& text)
{
    write(out_, text.toUtf8());
}

void Console::result(const QString& line, bool failure)
{
    // A failure's line is written even under --quiet.
    if (quiet_ && !failure)
        return;
    write(out_, line.toUtf8() + '\n');
}

void Console::object(const QJsonObject& object)
{
    write(out_, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void Console::error(const QString& text)
{
    write(err_, text.toUtf8() + '\n');
}

void Console::note(const QString& text)
{
    if (!quiet_)
        write(err_, text.toUtf8() + '\n');
}

void Console::problem(const QString& message, const QString& resultLine)
{
    error(message);
    if (!outIsErr_ && !resultLine.isEmpty())
        result(resultLine, true);
}

void Console::problem(const QString& message, const QJsonObject& record)
{
    // In JSON the record is always written; the message is added only when it goes to a different
    // stream.
    if (!outIsErr_)
        error(message);
    object(record);
}

bool Console::readerGone() const
{
    return outputError_ == EPIPE;
}

int Console::endWith(int code, const QString& program)
{
    // A stop such as SIGINT gives 130, which is returned as it is, even if a write also failed.
    if (code > 128 && code != kReaderGoneExit)
        return code; // 128 + a stop signal's number, which says more
    if (readerGone())
        return kReaderGoneExit;
    if (outputError_ == 0)
        return code;
    error(QStringLiteral("%1: standard output cannot be written: %2")
              .arg(program, QString::fromLocal8Bit(std::strerror(outputError_))));
    // A failed write turns success into 1 and leaves a 2 as it is.
    return std::max(code, 1);
}

void Console::progress(const QString& text)
{
    if (!showsProgress())
        return;
    // One line less than the width: a line that fills it would wrap on some terminals.
    const int columns = terminalColumns(::fileno(err_));
    // With 80 columns, an 80-character line is cut to 79; with 0 columns (no terminal size) the
    // text is kept whole.
    const QString fitted = columns > 1 && text.size() >= columns ? text.left(columns - 1) : text;
    // A carriage return and erase-line let each update overwrite the previous one.
    const QByteArray line = "\r\033[K" + fitted.toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), err_);
    std::fflush(err_);
    barShown_ = true;
}

void Console::clearProgress()
{
    if (!barShown_)
        return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    barShown_ = false;
}

int Console::terminalColumns(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

QString Console::shown(const QString& path)
{
    QString text;
    text.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // A low surrogate without a high one before it stands for a byte that was not valid UTF-8.
        const bool lone = c.isLowSurrogate() && (i == 0 || !path.at(i - 1).isHighSurrogate());
        if (lone)
            text += core::fileNames::shown(QString(c)); // a byte that is not UTF-8
        else if (c == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            text += QLatin1String("\\t");
        else if (c == QLatin1Char('\\'))
            text += QLatin1String("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

} // namespace tf::cli
