/*
 * Builds per-user lock and hand-over paths from the given name and the user id. It holds an
 * exclusive, non-blocking flock on the lock file for as long as the object lives; closing the
 * descriptor in the destructor releases it.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tf::platform {

SingleInstance::SingleInstance(QString name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    // The user id in the file name keeps different users apart when they share the temp folder.
    const QString base = dir + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(getuid());
    path_ = base + QStringLiteral(".lock");
    handOverPath_ = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleInstance::tryAcquire()
{
    if (fd_ >= 0)
        return true;
    const QByteArray p = QFile::encodeName(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock file possible: do not refuse to run
    // When another process holds the lock, LOCK_NB makes flock fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace tf::platform
