#pragma once

#include <QString>

#include <optional>

namespace tf::sysinfo {

// The system-information component: facts about this computer as the window shows them.
// The text facts are read afresh at every call; memory() is cheap enough to be called many
// times a second (one read of a small /proc file kept open).
class SystemFacts
{
public:
    // Where the facts come from; tests point these at files of their own.
    struct Sources
    {
        QString procDir = QStringLiteral("/proc");             // holds meminfo and cpuinfo
        QString osRelease = QStringLiteral("/etc/os-release"); // /usr/lib/os-release when absent
    };

    // Total, used and free memory in bytes. Free is the memory available to new programs
    // without swapping (MemAvailable); used is total minus free.
    struct Memory
    {
        quint64 total = 0;
        quint64 used = 0;
        quint64 free = 0;
    };

    SystemFacts();
    explicit SystemFacts(Sources sources);
    ~SystemFacts();
    SystemFacts(const SystemFacts&) = delete;
    SystemFacts& operator=(const SystemFacts&) = delete;

    // The distribution's PRETTY_NAME and the kernel release, e.g.
    // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
    QString operatingSystem() const;
    QString computerName() const;
    QString userName() const;       // of the effective user id; the number when unnamed
    QString processor() const;      // the first "model name" of cpuinfo, else the architecture
    QString processorCount() const; // processors online, as text
    // Nothing when the memory figures cannot be read.
    std::optional<Memory> memory() const;

private:
    Sources sources_;
    mutable int meminfoFd_ = -1;
};

} // namespace tf::sysinfo
