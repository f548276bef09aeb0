/*
 * Whole-file reads and writes through core::files, plus renames and recursive deletes that pass
 * names through core::fileNames so bytes that are not UTF-8 survive. A file is made read-only by
 * clearing its write bits and, if it is still writable after that, by chattr's immutable flag;
 * undoReadOnly reverses both.
 */
#include "TestFiles.h"

#include "ToolRun.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::test {

QByteArray fileContents(const QString& path)
{
    QFile f;
    return core::files::open(f, path, QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray contentsOrMark(const QString& path)
{
    QFile f;
    return core::files::open(f, path, QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f;
    // flush is checked too, so bytes that never reach the file count as failure.
    return core::files::open(f, path, QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

namespace {

void removeContents(const QString& folder)
{
    // Depth first: a folder is emptied before rmdir, which refuses a folder that still has
    // entries.
    for (const QString& path : core::files::entryPaths(folder)) {
        const QByteArray name = core::fileNames::toBytes(path);
        struct stat st
        {
        };
        // lstat, not stat, so a link to a folder is unlinked instead of being followed and
        // emptied.
        if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeContents(path);
            ::rmdir(name.constData());
        } else {
            ::unlink(name.constData());
        }
    }
}

} // namespace

ForeignNamesTempDir::~ForeignNamesTempDir()
{
    // The contents go here by raw byte names, so the base destructor is left with an empty folder
    // to remove.
    if (isValid())
        removeContents(path());
}

bool moveFile(const QString& from, const QString& to)
{
    return std::rename(core::fileNames::toBytes(from).constData(),
                       core::fileNames::toBytes(to).constData()) == 0;
}

bool writeExecutable(const QString& path, const QByteArray& bytes)
{
    return writeFile(path, bytes) && QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

QByteArray meminfo(quint64 totalKb, quint64 freeKb, quint64 availableKb)
{
    return "MemTotal:       " + QByteArray::number(totalKb) +
           " kB\nMemFree:        " + QByteArray::number(freeKb) +
           " kB\nMemAvailable:   " + QByteArray::number(availableKb) + " kB\nBuffers:          1000 kB\n";
}

bool makeReadOnly(const QString& path)
{
    // Every write bit is cleared; the ReadWrite probe then shows whether that was enough, since
    // root is not held back by mode bits.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
        return true;
    probe.close();
    // Still writable: the immutable flag is tried, and a null result from toolOutput means chattr
    // failed.
    return !toolOutput(QStringLiteral("chattr"), {QStringLiteral("+i"), path}).isNull();
}

void undoReadOnly(const QString& path)
{
    // The flag comes off first because an immutable file refuses permission changes; the result is
    // ignored, so this also works when chattr was never used.
    toolOutput(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList everythingIn(const QString& dir)
{
    // Folders and links are included, but not the . and .. entries.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

} // namespace tf::test
