#include "cli/Console.h"

#include <QJsonDocument>

#include <unistd.h>

namespace tf::cli {

Console::Console(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), terminal_(::isatty(::fileno(err)) == 1)
{
}

void Console::write(std::FILE* stream, const QByteArray& bytes)
{
    clearProgress();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void Console::result(const QString& line, bool failure)
{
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

void Console::progress(const QString& text)
{
    if (!showsProgress())
        return;
    const QByteArray line = "\r\033[K" + text.toUtf8();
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

QString Console::shown(const QString& path)
{
    QString text;
    text.reserve(path.size());
    for (QChar c : path) {
        if (c == QLatin1Char('\n'))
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
