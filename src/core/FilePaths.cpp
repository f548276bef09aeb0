#include "core/FilePaths.h"

#include "core/FileAccess.h"

namespace tf::core::paths {

QString extension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString fileName(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool fileExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    const QString name = fileName(path);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    return files::factsOf(path).isFile;
}

int splitText(const QString& text, const QString& separator, QStringList& parts)
{
    Q_ASSERT(!separator.isEmpty());
    QString work = text;
    if (!work.endsWith(separator))
        work += separator;
    int count = 0;
    int pos = 0;
    for (;;) {
        const int at = work.indexOf(separator, pos);
        if (at < 0)
            break;
        parts.append(work.mid(pos, at - pos));
        ++count;
        pos = at + separator.size();
    }
    return count;
}

} // namespace tf::core::paths
