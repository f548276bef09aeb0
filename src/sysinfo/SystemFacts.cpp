/*
 * Reads the facts the system information window shows from /proc files, os-release, uname, the
 * password database and sysconf, each text fact at the moment it is asked for. The Sources paths
 * decide which files are read. Only the meminfo file descriptor persists between calls: memory()
 * opens it on first use and rereads it from the start each time, and the destructor closes it.
 */
#include "sysinfo/SystemFacts.h"

#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace tf::sysinfo {

namespace {
// The three lines asked for stand at the top of meminfo; a short read keeps each poll cheap.
constexpr size_t kMeminfoHead = 512;
// cpuinfo repeats its block per processor; the first block is enough.
constexpr qint64 kCpuinfoHead = 64 * 1024;
// os-release is read up to 64 KiB; anything beyond that is ignored.
constexpr qint64 kOsReleaseMax = 64 * 1024;

// Value of "name<spaces>: value" in /proc text.
std::optional<QByteArray> procField(const QByteArray& text, const QByteArray& name)
{
    // The first line whose part before its first colon trims to name wins, and its value is
    // trimmed too: "model name\t: X" gives "X". Lines with no colon, or starting with one, are
    // skipped; a last line without a newline still counts.
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(from, end - from);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
        from = end + 1;
    }
    return std::nullopt;
}

std::optional<quint64> kibibytes(const QByteArray& meminfo, const char* name)
{
    const std::optional<QByteArray> field = procField(meminfo, name);
    if (!field)
        return std::nullopt;
    bool ok = false;
    // A meminfo value reads like "16318480 kB": the number before the first space is taken as KiB.
    // A count whose bytes would not fit in 64 bits is treated as unreadable rather than wrapped.
    const quint64 kib = field->split(' ').first().toULongLong(&ok);
    if (!ok || kib > (~quint64(0)) / 1024)
        return std::nullopt;
    return kib * 1024;
}

// The value of an os-release assignment, with its shell quoting undone.
QString unquote(const QByteArray& raw)
{
    // Only a value wrapped in a matching pair of quotes is unquoted. Inside double quotes each
    // backslash is dropped and the character after it kept, so "Foo \"Bar\"" gives Foo "Bar";
    // single-quoted text is kept as it stands.
    QByteArray value = raw.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        const char quote = value.front();
        value = value.mid(1, value.size() - 2);
        if (quote == '"') {
            QByteArray plain;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                plain += value[i];
            }
            value = plain;
        }
    }
    return QString::fromUtf8(value);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readHead(const QString& path, qint64 max)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(max);
}
} // namespace

SystemFacts::SystemFacts() : SystemFacts(Sources{}) {}

SystemFacts::SystemFacts(Sources sources) : sources_(std::move(sources)) {}

SystemFacts::~SystemFacts()
{
    if (meminfoFd_ >= 0)
        ::close(meminfoFd_);
}

QString SystemFacts::operatingSystem() const
{
    QByteArray release = readHead(sources_.osRelease, kOsReleaseMax);
    // The second path is tried only when the default osRelease is in use, so a path given in
    // Sources is never replaced by the system's.
    if (release.isEmpty() && sources_.osRelease == Sources{}.osRelease)
        release = readHead(QStringLiteral("/usr/lib/os-release"), kOsReleaseMax);
    QString name;
    // Every PRETTY_NAME line is read, so the last one wins.
    for (const QByteArray& line : release.split('\n')) {
        if (line.startsWith("PRETTY_NAME="))
            name = unquote(line.mid(int(std::strlen("PRETTY_NAME="))));
    }
    utsname uts{};
    // Qt's kernel type and version are used only when uname fails.
    const QString kernel =
        ::uname(&uts) == 0
            ? QString::fromUtf8(uts.sysname) + QLatin1Char(' ') + QString::fromUtf8(uts.release)
            : QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    // Without a pretty name, only the kernel is shown, e.g. "Linux 6.1.0".
    return name.isEmpty() ? kernel : name + QStringLiteral(", ") + kernel;
}

QString SystemFacts::computerName() const
{
    return QSysInfo::machineHostName();
}

QString SystemFacts::userName() const
{
    const uid_t uid = ::geteuid();
    // A user id without a password entry gives a null entry, and the id's number is shown instead.
    if (const passwd* entry = ::getpwuid(uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

QString SystemFacts::processor() const
{
    const QByteArray cpuinfo = readHead(sources_.procDir + QStringLiteral("/cpuinfo"), kCpuinfoHead);
    // The names are tried in this order; a name present with an empty value falls through to the
    // next.
    for (const char* field : {"model name", "Model", "Hardware", "cpu model"}) {
        const std::optional<QByteArray> value = procField(cpuinfo, field);
        if (value && !value->isEmpty())
            return QString::fromUtf8(*value);
    }
    return QSysInfo::currentCpuArchitecture();
}

QString SystemFacts::processorCount() const
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell; any count below 1 is shown as 1.
    return QString::number(online > 0 ? online : 1);
}

std::optional<SystemFacts::Memory> SystemFacts::memory() const
{
    // A failed open leaves -1, so the next call tries again.
    if (meminfoFd_ < 0) {
        const QByteArray path = QFile::encodeName(sources_.procDir + QStringLiteral("/meminfo"));
        meminfoFd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (meminfoFd_ < 0)
            return std::nullopt;
    }
    char buffer[kMeminfoHead];
    // pread at offset 0 rereads the file from its start without seeking; only the first 512 bytes
    // are seen, so a field further down is not found.
    const ssize_t got = ::pread(meminfoFd_, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    // fromRawData does not copy, so text is valid only while buffer is.
    const QByteArray text = QByteArray::fromRawData(buffer, got);
    const std::optional<quint64> total = kibibytes(text, "MemTotal");
    // Kernels before 3.14 have no MemAvailable; MemFree is the nearest they offer.
    std::optional<quint64> free = kibibytes(text, "MemAvailable");
    if (!free)
        free = kibibytes(text, "MemFree");
    if (!total || !free)
        return std::nullopt;
    // Free is capped at total so that the subtraction cannot wrap: 8 GiB total and 3 GiB available
    // give 5 GiB used.
    const quint64 available = std::min(*free, *total);
    return Memory{*total, *total - available, available};
}

} // namespace tf::sysinfo
