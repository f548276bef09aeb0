/*
 * Splits paths at their last '.' or '/' and tests whether a path names a visible, existing regular
 * file through files::factsOf.
 */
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
    // Wildcards are refused before any stat, so a pattern never matches a file of that literal
    // name.
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    const QString name = fileName(path);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    return files::factsOf(path).isFile;
}

} // namespace tf::core::paths
