#include "core/TrashedFile.h"

#include "core/FileNameBytes.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tf::core {

namespace {

// The trash's own part of a name: the information file is the file's name plus this.
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");
// The most bytes of a file name kept for its name in the trash: room for ".N" (up to ten
// digits) and kInfoSuffix after it, within the 255 bytes that Linux file systems allow a name.
constexpr int kNameRoom = 255 - 11 - 10;
// The names a file is given in the trash, when one of its name is there already: "NAME.2" to
// "NAME.100", then NAME and a random number; at most this many are tried.
constexpr int kCountedNames = 100;
constexpr int kNameAttempts = 1000;

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The absolute path of path's folder, every link resolved; "" when it cannot be reached.
QByteArray realFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(folder.constData(), nullptr), std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

// The device of the file system that holds path, or would hold it: that of its nearest
// folder that exists.
std::optional<dev_t> deviceOf(QByteArray path)
{
    for (;;) {
        struct stat st
        {
        };
        if (::stat(path.constData(), &st) == 0)
            return st.st_dev;
        if (path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
}

// The folder that the trash of the user's home takes files from: $XDG_DATA_HOME, or
// ~/.local/share where that is not set to an absolute path (as the XDG base directories say).
QByteArray dataHome()
{
    const QByteArray set = qgetenv("XDG_DATA_HOME");
    if (set.startsWith('/'))
        return set;
    const QByteArray home = qgetenv("HOME");
    return home.startsWith('/') ? home + QByteArrayLiteral("/.local/share") : QByteArray();
}

// Makes the folder (only the user may enter it, as the trash's folders are made) unless it
// exists; true when a folder has the name afterwards.
bool makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// makeFolder() for every folder of the path that is missing.
bool makePath(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        if (!makeFolder(slash < 0 ? path : path.left(slash)))
            return false;
        if (slash < 0)
            return true;
    }
}

// A folder that the user owns, reached by no link: what a trash folder at the top of a shared
// file system must be, so that no other user has laid it out for the files trashed there.
bool isOwnFolder(const QByteArray& path)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The folder of the file system (its device) that folder is on which is nearest to the root:
// the file system's top folder, where it is mounted.
QByteArray topFolderOf(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const QByteArray parent = parentOf(folder);
        struct stat st
        {
        };
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

struct Trash
{
    QByteArray folder; // holds "files" and "info"
    QByteArray top;    // the top folder that the place in the information is relative to; "" for absolute
};

// The trash that takes the files of the folder (absolute, links resolved), its "files" and
// "info" made where they are missing.
std::optional<Trash> trashFor(const QByteArray& folder)
{
    struct stat st
    {
    };
    if (::stat(folder.constData(), &st) != 0)
        return std::nullopt;
    std::optional<Trash> trash;
    const QByteArray home = dataHome();
    if (!home.isEmpty() && deviceOf(home) == st.st_dev) {
        if (makePath(home + QByteArrayLiteral("/Trash")))
            trash = Trash{home + QByteArrayLiteral("/Trash"), QByteArray()};
    } else {
        const QByteArray top = topFolderOf(folder, st.st_dev);
        const QByteArray base = top == "/" ? QByteArray() : top;
        const QByteArray user = QByteArray::number(::getuid());
        struct stat shared
        {
        };
        const QByteArray sharedTrash = base + QByteArrayLiteral("/.Trash");
        if (::lstat(sharedTrash.constData(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
            (shared.st_mode & S_ISVTX) != 0) {
            const QByteArray mine = sharedTrash + '/' + user;
            if (makeFolder(mine) && isOwnFolder(mine))
                trash = Trash{mine, base};
        }
        if (!trash) {
            const QByteArray mine = base + QByteArrayLiteral("/.Trash-") + user;
            if (makeFolder(mine) && isOwnFolder(mine))
                trash = Trash{mine, base};
        }
    }
    if (!trash || !makeFolder(trash->folder + QByteArrayLiteral("/files")) ||
        !makeFolder(trash->folder + QByteArrayLiteral("/info")))
        return std::nullopt;
    return trash;
}

// The place of a file as the information file writes it: each byte other than a letter, a
// digit, '/' and "-._~" as %XX.
QByteArray percentEncoded(const QByteArray& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

// The name cut to kNameRoom bytes, not inside a UTF-8 character.
QByteArray fittedName(const QByteArray& name)
{
    if (name.size() <= kNameRoom)
        return name;
    int cut = kNameRoom;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.left(cut);
}

// The name of the attempt'th try (from 1) to find a name in the trash for a file of this stem.
QByteArray nameInTrash(const QByteArray& stem, int attempt)
{
    if (attempt == 1)
        return stem;
    const int number = attempt <= kCountedNames ? attempt : QRandomGenerator::global()->bounded(1000000000);
    return stem + '.' + QByteArray::number(number);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

TrashedFile::TrashedFile(QByteArray original, QByteArray inTrash, QByteArray info, bool moved)
    : original_(std::move(original)), inTrash_(std::move(inTrash)), info_(std::move(info)), moved_(moved)
{
}

std::optional<TrashedFile> TrashedFile::put(const QString& path)
{
    const QByteArray bytes = fileNames::toBytes(path);
    const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
    const QByteArray folder = realFolderOf(bytes);
    if (name.isEmpty() || folder.isEmpty())
        return std::nullopt;
    const QByteArray original = (folder == "/" ? QByteArray() : folder) + '/' + name;
    const std::optional<Trash> trash = trashFor(folder);
    if (!trash)
        return std::nullopt;
    const QByteArray place = trash->top.isEmpty() ? original : original.mid(trash->top.size() + 1);
    const QByteArray information =
        QByteArrayLiteral("[Trash Info]\nPath=") + percentEncoded(place) +
        QByteArrayLiteral("\nDeletionDate=") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")).toLatin1() + '\n';
    const QByteArray stem = fittedName(name);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QByteArray slot = nameInTrash(stem, attempt);
        // The information comes first, made exclusively: it reserves the name in the trash.
        const QByteArray info = trash->folder + QByteArrayLiteral("/info/") + slot + kInfoSuffix;
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return std::nullopt;
        const bool written = writeAll(fd, information);
        if (::close(fd) != 0 || !written) {
            ::unlink(info.constData());
            return std::nullopt;
        }
        const QByteArray inTrash = trash->folder + QByteArrayLiteral("/files/") + slot;
        if (::linkat(AT_FDCWD, original.constData(), AT_FDCWD, inTrash.constData(), 0) == 0)
            return TrashedFile(original, inTrash, info, false);
        int error = errno;
        // No second name for this file: it moves, and never over a file the trash holds.
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
            if (::renameat2(AT_FDCWD, original.constData(), AT_FDCWD, inTrash.constData(),
                            RENAME_NOREPLACE) == 0)
                return TrashedFile(original, inTrash, info, true);
            error = errno;
        }
        ::unlink(info.constData());
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

void TrashedFile::takeBack()
{
    if (moved_) {
        if (::renameat2(AT_FDCWD, inTrash_.constData(), AT_FDCWD, original_.constData(), RENAME_NOREPLACE) !=
            0)
            return;
    } else {
        ::unlink(inTrash_.constData());
    }
    ::unlink(info_.constData());
}

} // namespace tf::core
