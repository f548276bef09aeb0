/*
 * Reads a UTF-8 tab-separated file into one hash per data row, keyed by the column names on the
 * first non-empty line, with each cell unescaped. Empty lines are skipped, and a file that cannot
 * be opened or has no lines gives an empty list.
 */
#include "TsvTable.h"

#include <QFile>
#include <QStringList>

namespace tf::test {

namespace {

// Turns \t, \n and \x followed by two hex digits into their characters, and any other escaped
// character into itself. A backslash at the very end is kept; for example, a\x09b becomes a, tab,
// b.
QString unescape(const QString& v)
{
    QString out;
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= v.size()) {
            out.append(c);
            continue;
        }
        const QChar n = v.at(++i);
        if (n == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else if (n == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (n == QLatin1Char('x') && i + 2 < v.size() + 0) {
            out.append(QChar(v.mid(i + 1, 2).toUShort(nullptr, 16)));
            i += 2;
        } else
            out.append(n);
    }
    return out;
}

} // namespace

QList<QHash<QString, QString>> readTsv(const QString& path)
{
    QList<QHash<QString, QString>> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return rows;
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
        QHash<QString, QString> row;
        for (int c = 0; c < header.size(); ++c)
            row.insert(header.at(c), c < cells.size() ? unescape(cells.at(c)) : QString());
        rows.append(row);
    }
    return rows;
}

} // namespace tf::test
