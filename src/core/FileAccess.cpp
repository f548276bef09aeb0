/*
 * Reaches the file system through POSIX calls on the bytes that fileNames::toBytes gives each
 * name, so names that are not UTF-8 work like any other. Each function refuses a name that cannot
 * name a file before any system call, and reports a missing or unreadable target as an empty
 * result. open() hands a checked descriptor to the caller's QFile.
 */
#include "core/FileAccess.h"

#include "core/FileNameBytes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::core::files {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool canName(const QString& path)
{
    // The system cuts a name at its first NUL: a name that holds one names no file at all.
    return !path.isEmpty() && !path.contains(QChar(0));
}

FileFacts factsOf(const QString& path)
{
    struct stat st
    {
    };
    // A refused name or failed stat gives the default facts: exists false, size -1.
    if (!canName(path) || ::stat(fileNames::toBytes(path).constData(), &st) != 0)
        return {};
    return {true, S_ISREG(st.st_mode), S_ISDIR(st.st_mode), static_cast<qint64>(st.st_size)};
}

Result<> open(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    // O_CLOEXEC keeps the descriptor out of started programs; O_NOCTTY keeps a terminal device
    // from becoming the controlling terminal.
    int flags = O_CLOEXEC | O_NOCTTY;
    // ReadWrite is tested first because it contains the WriteOnly bit; only plain WriteOnly
    // creates and truncates.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
    else
        flags |= O_RDONLY;
    const QByteArray name = fileNames::toBytes(path);
    // Checked on the bytes, since they are what reaches the system.
    if (name.isEmpty() || name.contains('\0'))
        return Result<>::failure(systemError(ENOENT));
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0)
        return Result<>::failure(systemError(errno));
    struct stat st
    {
    };
    // A folder opens read-only without error, so fstat tells it apart. When fstat itself fails, st
    // stays zeroed, S_ISDIR is false and errno is reported.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return Result<>::failure(systemError(error));
    }
    // From here the QFile owns fd; when it refuses, the descriptor is closed here so it does not
    // leak.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result<>::failure(file.errorString());
    }
    return {};
}

QStringList entryPaths(const QString& folder)
{
    QStringList names;
    if (!canName(folder))
        return names;
    // The deleter closes the listing on every return path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(fileNames::toBytes(folder).constData()),
                                                  ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(fileNames::fromBytes(name));
    }
    names.sort();
    // A folder ending in '/' gets no second one: "/" and "etc" give "/etc".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

QString canonicalPath(const QString& path)
{
    if (!canName(path))
        return QString();
    // realpath with a null buffer allocates the result, which std::free releases.
    const std::unique_ptr<char, void (*)(void*)> resolved(
        ::realpath(fileNames::toBytes(path).constData(), nullptr), std::free);
    return resolved ? fileNames::fromBytes(QByteArray(resolved.get())) : QString();
}

} // namespace tf::core::files
