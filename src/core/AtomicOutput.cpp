#include "core/AtomicOutput.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/TrashedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThreadPool>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::core {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The parts of a hidden name next to target: "<folder>/." + stem + ".tfpart-", then a random
// word, then suffix. Kept short, so that a name near the file system's limit still leaves room.
struct HiddenPattern
{
    QString prefix;
    QString suffix;
};

HiddenPattern hiddenPattern(const QString& target)
{
    const QFileInfo info(target);
    return {info.absolutePath() + QStringLiteral("/.") + info.completeBaseName().left(64) +
                QStringLiteral(".tfpart-"),
            info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().left(16)};
}

// A hidden name next to target that nothing has yet.
QString freshHiddenName(const QString& target)
{
    const HiddenPattern pattern = hiddenPattern(target);
    for (;;) {
        const QString name = pattern.prefix +
                             QString::number(QRandomGenerator::global()->generate64() % 1000000000ULL, 36) +
                             pattern.suffix;
        if (!files::factsOf(name).exists)
            return name;
    }
}

bool isRandomWord(QStringView word)
{
    if (word.isEmpty() || word.size() > 6)
        return false;
    for (const QChar c : word) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    return true;
}

} // namespace

qint64 AtomicOutput::File::writeData(const char* data, qint64 length)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    // The system's reason is still in errno: the write that failed was the last call.
    if (written != length && errno != 0)
        setErrorString(systemError(errno));
    return written;
}

QString AtomicOutput::flushFailure() const
{
    return errno != 0 ? systemError(errno) : file_.errorString();
}

const QString AtomicOutput::kTargetExists = QStringLiteral("the output exists");

AtomicOutput::AtomicOutput(const QString& target, Existing existing) : target_(target), existing_(existing) {}

int AtomicOutput::removeStaleParts(const QString& target)
{
    const HiddenPattern pattern = hiddenPattern(target);
    const QString folder = QFileInfo(target).absolutePath();
    int removed = 0;
    for (const QString& path : files::entryPaths(folder)) {
        if (!path.startsWith(pattern.prefix) || !path.endsWith(pattern.suffix))
            continue;
        const QStringView word = QStringView(path).mid(
            pattern.prefix.size(), path.size() - pattern.prefix.size() - pattern.suffix.size());
        if (!isRandomWord(word))
            continue;
        const QByteArray name = fileNames::toBytes(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        // A part at work is locked by its writer; one nobody holds was left by a process that died.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(name.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

AtomicOutput::~AtomicOutput()
{
    abandon();
}

Result<AtomicOutput::OpenFailure> AtomicOutput::open()
{
    using Opened = Result<OpenFailure>;
    abandon();
    std::optional<mode_t> keptPermissions;
    if (existing_ == Existing::Updated) {
        resolveLink();
        const QByteArray name = fileNames::toBytes(target_);
        struct stat st
        {
        };
        if (::stat(name.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                return Opened::failure(OpenFailure::Failed, QStringLiteral("Filename refers to a directory"));
            if (::access(name.constData(), W_OK) != 0)
                return Opened::failure(OpenFailure::Failed,
                                       QStringLiteral("Existing file %1 is not writable").arg(target_));
            keptPermissions = st.st_mode & 07777;
        }
    } else if (existing_ == Existing::Replaced) {
        resolveLink();
        // Refused before any work is done for it; commit() looks again.
        if (const Result<> replaceable = mayReplace(); !replaceable)
            return Opened::failure(OpenFailure::Protected, replaceable.reason());
    }
    const QByteArray folder = fileNames::toBytes(QFileInfo(target_).absolutePath());
    fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a hidden named one, created exclusively.
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            hiddenName_ = freshHiddenName(target_);
            fd_ = ::open(fileNames::toBytes(hiddenName_).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC,
                         0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            hiddenName_.clear();
    }
    if (fd_ < 0)
        return Opened::failure(OpenFailure::Failed, systemError(errno));
    // Held until the descriptor closes: a part that is being written is not stale.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    if (!file_.open(fd_, QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        return Opened::failure(OpenFailure::Failed, fail(file_.errorString()).reason());
    if (keptPermissions && ::fchmod(fd_, *keptPermissions) != 0)
        return Opened::failure(OpenFailure::Failed, fail(systemError(errno)).reason());
    return {};
}

Result<AtomicOutput::OpenFailure> AtomicOutput::check()
{
    using Checked = Result<OpenFailure>;
    if (existing_ != Existing::Kept)
        resolveLink();
    if (existing_ == Existing::Replaced) {
        if (const Result<> replaceable = mayReplace(); !replaceable)
            return Checked::failure(OpenFailure::Protected, replaceable.reason());
    }
    QString folder = QFileInfo(target_).absolutePath();
    while (!files::factsOf(folder).exists && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    const QByteArray name = fileNames::toBytes(folder);
    if (!files::factsOf(folder).isDir)
        return Checked::failure(OpenFailure::Failed, systemError(ENOTDIR));
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return Checked::failure(OpenFailure::Failed, systemError(errno));
    return {};
}

Result<> AtomicOutput::mayReplace() const
{
    if (force_)
        return {};
    const QByteArray name = fileNames::toBytes(target_);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    // As rm(1) asks before it removes a write-protected file. Only the permissions count here: on
    // a read-only file system the output itself cannot be made, and says so.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        return Result<>::failure(systemError(errno));
    return {};
}

void AtomicOutput::resolveLink()
{
    const QByteArray name = fileNames::toBytes(target_);
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return;
    const QString resolved = files::canonicalPath(target_);
    if (!resolved.isEmpty()) {
        target_ = resolved;
        return;
    }
    // A dangling link: the file is made where it points.
    QByteArray link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(name.constData(), link.data(), static_cast<size_t>(link.size()));
    if (length <= 0 || length >= link.size())
        return;
    link.truncate(static_cast<int>(length));
    const QString pointed = fileNames::fromBytes(link);
    target_ = QDir::cleanPath(QDir::isAbsolutePath(pointed)
                                  ? pointed
                                  : QFileInfo(target_).absolutePath() + QLatin1Char('/') + pointed);
}

void AtomicOutput::startWriteBack()
{
    if (fd_ < 0 || !file_.flush())
        return;
    // Only a hint: where the system cannot, the sync writes all of it.
    (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

QString AtomicOutput::contentPath()
{
    if (fd_ < 0 || !file_.flush())
        return QString();
    // The open descriptor reaches the file whether or not it has a name.
    return QStringLiteral("/proc/self/fd/") + QString::number(fd_);
}

Result<> AtomicOutput::sync()
{
    if (fd_ < 0)
        return Result<>::failure(QStringLiteral("nothing was written"));
    synced_.reset();
    errno = 0;
    if (!file_.flush())
        return Result<>::failure(flushFailure());
    if (::fsync(fd_) != 0)
        return Result<>::failure(systemError(errno));
    synced_ = FileStamp::ofDescriptor(fd_);
    return {};
}

bool AtomicOutput::syncedAsIs() const
{
    return synced_ && synced_->size >= 0 && *synced_ == FileStamp::ofDescriptor(fd_);
}

Result<> AtomicOutput::commit()
{
    if (fd_ < 0)
        return Result<>::failure(QStringLiteral("nothing was written"));
    errno = 0;
    if (!file_.flush())
        return fail(flushFailure());
    // A flush to the disk costs milliseconds even with nothing left to write.
    if (!syncedAsIs() && ::fsync(fd_) != 0)
        return fail(systemError(errno));
    if (existing_ == Existing::Kept)
        return commitKeeping();
    // Existing::Replaced: a regular file at the name lends the new one its permissions (not the
    // set-user and set-group bits, which would give the new content the old file's rights) and
    // goes to the trash.
    bool trashReplaced = false;
    if (existing_ == Existing::Replaced) {
        if (const Result<> replaceable = mayReplace(); !replaceable)
            return fail(replaceable.reason());
        struct stat st
        {
        };
        if (::lstat(fileNames::toBytes(target_).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (::fchmod(fd_, st.st_mode & 0777) != 0)
                return fail(systemError(errno));
            trashReplaced = true;
        }
    }
    QString named = hiddenName_;
    if (named.isEmpty()) {
        // An unnamed file gets a hidden name first: linkat(2) cannot replace a file, rename(2) can.
        const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd_);
        for (int attempt = 0; named.isEmpty() && attempt < 100; ++attempt) {
            const QString candidate = freshHiddenName(target_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, fileNames::toBytes(candidate).constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                named = candidate;
            else if (errno != EEXIST)
                return fail(systemError(errno));
        }
        if (named.isEmpty())
            return fail(systemError(EEXIST));
    }
    // The file the name held so far, kept open through the rename: the file system frees its
    // blocks when the last reference goes, and that is then the release below, on a thread of
    // the pool, rather than the rename on the caller's (freeing a large file takes milliseconds).
    const int replaced = ::open(fileNames::toBytes(target_).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // The file the name held gets a second name in the trash, so that the rename below leaves it
    // there, and the name holds the old file or the new one at every moment. Only where the file
    // system takes no second name for it is it moved to the trash, and the name is free between
    // that move and the rename.
    std::optional<TrashedFile> trashed = trashReplaced ? TrashedFile::put(target_) : std::nullopt;
    // One step: the target's name holds the old file or the new one, never a part.
    if (std::rename(fileNames::toBytes(named).constData(), fileNames::toBytes(target_).constData()) != 0) {
        const int error = errno;
        if (trashed)
            trashed->takeBack();
        ::unlink(fileNames::toBytes(named).constData());
        hiddenName_.clear();
        if (replaced >= 0)
            ::close(replaced);
        return fail(systemError(error));
    }
    if (replaced >= 0)
        QThreadPool::globalInstance()->start([replaced] { ::close(replaced); });
    hiddenName_.clear();
    file_.close();
    ::close(fd_);
    fd_ = -1;
    return {};
}

Result<> AtomicOutput::commitKeeping()
{
    const QByteArray target = fileNames::toBytes(target_);
    int error = 0;
    if (hiddenName_.isEmpty()) {
        // An unnamed file takes the name only where there is none: linkat(2) never replaces.
        const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
    } else {
        const QByteArray hidden = fileNames::toBytes(hiddenName_);
        if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // A file system without the flag: a second name, then the first one goes.
            if (error == EINVAL) {
                error = ::link(hidden.constData(), target.constData()) == 0 ? 0 : errno;
                if (error == 0)
                    ::unlink(hidden.constData());
            }
        }
        if (error == 0)
            hiddenName_.clear();
    }
    if (error != 0)
        return fail(error == EEXIST ? kTargetExists : systemError(error));
    file_.close();
    ::close(fd_);
    fd_ = -1;
    return {};
}

Result<> AtomicOutput::finish(bool complete)
{
    if (complete)
        return commit();
    abandon();
    return {};
}

Result<> AtomicOutput::fail(const QString& reason)
{
    abandon();
    return Result<>::failure(reason);
}

void AtomicOutput::abandon()
{
    file_.close();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!hiddenName_.isEmpty()) {
        ::unlink(fileNames::toBytes(hiddenName_).constData());
        hiddenName_.clear();
    }
}

} // namespace tf::core
