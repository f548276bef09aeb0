#pragma once

#include "app/core/Result.h"

#include <QSaveFile>
#include <QString>

namespace tf {

// A file that is written whole or not at all. The content goes to an unnamed file in the
// target's folder (O_TMPFILE where the file system has it); contentPath() lets a check read
// the complete content before it has a name, and commit() gives it the target's name in one
// step, replacing a file of that name. Output that is abandoned, fails, or whose process dies
// leaves nothing behind, and an existing file of the target's name stays as it was.
//
// One thread writes at a time: a worker may write through device() while the owner waits.
class AtomicOutput
{
public:
    explicit AtomicOutput(const QString& target);
    ~AtomicOutput(); // abandons what was not committed
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    const QString& target() const { return target_; }

    // Creates the unnamed file; fails when the folder cannot be written.
    Result<> open();
    // Where the content is written (random access).
    QFileDevice& device() { return file_; }
    // A path that reads the content written so far, all of it flushed; "" when not open.
    QString contentPath();
    // Names the content target; fails (and abandons it) when it cannot be named.
    Result<> commit();
    // Drops the content; nothing is left.
    void abandon();

private:
    QString target_;
    QSaveFile file_;
};

} // namespace tf
