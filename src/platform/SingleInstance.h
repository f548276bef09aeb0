#pragma once

#include <QString>

namespace tf::platform {

// One running instance per user. tryAcquire() takes an advisory lock (flock) on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the temp folder); the kernel drops the lock
// when the process ends, however it ends, so a crashed instance never blocks the next start.
class SingleInstance
{
public:
    explicit SingleInstance(QString name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already held it).
    bool tryAcquire();
    QString lockPath() const { return path_; }
    // Where the instance holding the lock takes the files of a second start (FileHandOver).
    QString handOverPath() const { return handOverPath_; }

private:
    QString path_;
    QString handOverPath_;
    int fd_ = -1;
};

} // namespace tf::platform
