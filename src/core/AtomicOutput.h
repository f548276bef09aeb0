#pragma once

#include "core/FileStamp.h"
#include "core/Result.h"

#include <QFile>
#include <QString>

#include <optional>

namespace tf::core {

// A file that is written whole or not at all. The content goes to an unnamed file in the
// target's folder (O_TMPFILE); contentPath() lets a check read the complete content before it
// has a name, and commit() gives it the target's name in one step (rename(2)), in place of
// what had that name (see Existing). Output that is abandoned, fails, or whose process dies
// leaves nothing behind, and an existing file of the target's name stays as it was.
//
// Where the file system has no unnamed files, the content goes to a hidden file next to the
// target instead (".NAME.tfpart-XXXX.EXT"), removed unless committed; only a process that dies
// then leaves it, and removeStaleParts() takes away what such a process left. The content is
// locked (flock) while it is written, which tells a part at work from a stale one.
//
// One thread writes at a time: a worker may write through device() while the owner waits.
class AtomicOutput
{
public:
    // What happens to a file that already has the target's name.
    enum class Existing
    {
        Replaced, // the name gets the new file, and the file it named is kept in the desktop's
                  // trash (TrashedFile) where one takes it, or else replaced; the new file has
                  // its permissions. A symbolic link is followed to the file it names (a link
                  // that appears after open() is replaced as a file would be). A file the user
                  // may not write is refused at open() and at commit(), unless setForce(true)
        Updated,  // as an editor saves a document: a symbolic link is followed to the file it
                  // names, that file's permissions are kept, and one that may not be written
                  // (or a folder) is refused at open()
        Kept,     // the name is given only when nothing has it: commit() fails with
                  // kTargetExists when a file (or a link) has appeared there meanwhile
    };

    // Why open() fails.
    enum class OpenFailure
    {
        Failed,    // the file to write cannot be made (the folder cannot be written, ...)
        Protected, // Existing::Replaced: the file to replace is one the user may not write
    };

    // The reason of commit() when Existing::Kept finds the target taken.
    static const QString kTargetExists;

    // Removes the parts that a process which died while writing target left beside it (hidden
    // files of target's part pattern that nothing holds locked); returns how many.
    static int removeStaleParts(const QString& target);

    explicit AtomicOutput(const QString& target, Existing existing = Existing::Replaced);
    ~AtomicOutput(); // abandons what was not committed
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // The file named at commit(): the target given, or after open() the file a link there names.
    const QString& target() const { return target_; }

    // Existing::Replaced: a file the user may not write (read-only, or another user's) is
    // replaced all the same, as a command line's --force asks. Before open().
    void setForce(bool force) { force_ = force; }

    // Creates the file to write; fails when the folder cannot be written, or with
    // OpenFailure::Protected and the system's reason when the file to replace may not be.
    Result<OpenFailure> open();
    // What open() would find, making nothing (a dry run): OpenFailure::Protected as open()
    // gives it, or OpenFailure::Failed when the folder may not be written, or (where the folder
    // has yet to be made) the nearest folder above it that exists; the system's reason.
    Result<OpenFailure> check();
    // Where the content is written (random access).
    QFileDevice& device() { return file_; }
    // Hands what has been written so far to the disk without waiting for it, so that the
    // sync that precedes naming the file finds little left to write.
    void startWriteBack();
    // Writes the content to the disk and waits for it: for the thread that writes it, once it
    // is done, so that commit() (which would otherwise sync) costs its caller next to nothing.
    Result<> sync();
    // A path that reads the content written so far, all of it flushed; "" when not open.
    QString contentPath();
    // Names the content target; fails (and abandons it) when it cannot be named.
    Result<> commit();
    // Drops the content; nothing is left.
    void abandon();
    // The end of the work: commit() when it is complete, abandon() otherwise.
    Result<> finish(bool complete);

private:
    // Follows a link at the target to the file it names (or would name), so the link stays.
    void resolveLink();
    // Existing::Replaced: the file at the target may be replaced: force_, or the user may write it
    // (or nothing is there); otherwise the system's reason.
    Result<> mayReplace() const;
    Result<> fail(const QString& reason);
    // commit() for Existing::Kept.
    Result<> commitKeeping();
    // The content has not changed (size, modification time) since sync().
    bool syncedAsIs() const;

    // The file written: a write that fails says the system's reason ("No space left on device"),
    // where Qt's own leaves none after a write that was cut short.
    class File : public QFile
    {
    protected:
        qint64 writeData(const char* data, qint64 length) override;
    };
    // The reason of a failed flush of file_.
    QString flushFailure() const;

    QString target_;
    Existing existing_;
    bool force_ = false;
    File file_;
    int fd_ = -1;
    QString hiddenName_;              // the named stand-in for an unnamed file, "" when unnamed
    std::optional<FileStamp> synced_; // the content as sync() left it
};

} // namespace tf::core
