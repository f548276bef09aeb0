/*
 * Splits and quotes desktop-entry Exec lines. splitExecLine() scans the line once, character by
 * character. Its flags track whether an argument is under way, whether a quote is open and whether
 * the argument held quotes or "%%", so that only bare field codes are dropped. quoteExecArgument()
 * adds quotes only when an argument has characters outside a plain set, so that splitting gives it
 * back unchanged.
 */
#include "platform/ExecLine.h"

#include <algorithm>

namespace tf::platform {

namespace {
bool isFieldCode(const QString& arg)
{
    static const QString codes = QStringLiteral("fFuUickdDnNvm");
    // Only a two-character argument can be a field code, so "%fx" or "a%f" are kept.
    return arg.size() == 2 && arg.at(0) == QLatin1Char('%') && codes.contains(arg.at(1));
}

bool isEscapable(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}
} // namespace

// For example, foo "a b" %f gives ["foo", "a b"], while "%f" in quotes is kept as %f.
std::optional<QStringList> splitExecLine(const QString& line)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    bool wasQuoted = false; // a quoted argument is never a field code
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // A backslash before any other character stays literal, so "a\nb" in quotes keeps both
            // characters.
            if (c == QLatin1Char('\\') && i + 1 < line.size() && isEscapable(line.at(i + 1)))
                current += line.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Runs of blanks add nothing, because inArgument is false after the first one.
            if (inArgument && (wasQuoted || !isFieldCode(current)))
                args.append(current);
            current.clear();
            inArgument = wasQuoted = false;
        } else if (c == QLatin1Char('"')) {
            // Setting inArgument here means "" yields an empty argument, and a"b c"d yields the
            // single argument ab cd.
            quoted = inArgument = wasQuoted = true;
        } else if (c == QLatin1Char('%') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('%')) {
            current += c;
            ++i;
            inArgument = wasQuoted = true; // "%%f" is a literal "%f", not a field code
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An open quote at the end of the line makes the whole line invalid.
    if (quoted)
        return std::nullopt;
    // The last argument has no blank after it, so it is flushed here under the same rule.
    if (inArgument && (wasQuoted || !isFieldCode(current)))
        args.append(current);
    return args;
}

QString quoteExecArgument(const QString& argument)
{
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:=@");
    // '%' is not in the plain set, so "%f" is written as "%f" in quotes and survives as a quoted
    // argument; an empty argument becomes "" so that it is not lost.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(),
                                                               [](QChar c) { return !plain.contains(c); });
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // For example, a"b is written as "a\"b"; inside quotes "%%" is not special, so 100%%
        // round-trips unchanged.
        if (isEscapable(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace tf::platform
