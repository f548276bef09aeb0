/*
 * Builds a table of machine-wide values once, at construction: load() parses the INI file into
 * values_, then addBuiltIns() fills in the system-tool command only where the file left it unset,
 * so a value from the file is never replaced. Every entry is stored under address(), the
 * lower-cased key path and value name, and read() looks up that same address, which is why lookups
 * ignore letter case. parseValue() turns each right-hand side into a typed MachineValue. Nothing
 * is ever written back.
 */
#include "platform/IniMachineLookup.h"

#include "platform/ExecLine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tf::platform {

namespace {
// A machine file is a few lines; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The newline keeps the two parts apart, since it cannot occur in a line of the file: ("A\B", "C")
// gives "a\b\nc" and ("A", "B\C") gives "a\nb\c", two different addresses.
QString address(const QString& keyPath, const QString& valueName)
{
    return keyPath.toLower() + QLatin1Char('\n') + valueName.toLower();
}

// The prefixes are tried in order. Anything that matches no typed form is kept whole as text,
// including a "dword:" whose digits are bad or too many: "dword:xyz" reads as the text
// "dword:xyz".
MachineValue parseValue(const QString& raw)
{
    if (raw.startsWith(QLatin1String("sz:"), Qt::CaseInsensitive))
        return {MachineValue::Text, raw.mid(3), 0};
    if (raw.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint number = raw.mid(6).toUInt(&ok, 16);
        // The size bound allows at most eight hex digits after "dword:", so the number fits 32
        // bits. "dword:123456789" has nine digits, falls through and ends as text.
        if (ok && raw.size() <= 6 + 8)
            return {MachineValue::Number, {}, number};
    }
    if (raw.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive))
        return {MachineValue::Binary, {}, 0};
    if (raw.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        // For "hex(7):00", close is 5 and the digits between the brackets are "7", so the type is
        // 7. A missing "):" (close -1) or an empty "hex():" leaves ok false, and the value becomes
        // text.
        const qsizetype close = raw.indexOf(QLatin1String("):"));
        bool ok = false;
        const int type = close > 4 ? raw.mid(4, close - 4).toInt(&ok, 16) : 0;
        if (ok)
            return {type, {}, 0};
    }
    return {MachineValue::Text, raw, 0};
}
} // namespace

IniMachineLookup::IniMachineLookup(const QString& iniPath, const QString& searchPath)
{
    load(iniPath);
    addBuiltIns(searchPath);
}

std::optional<MachineValue> IniMachineLookup::read(const QString& keyPath, const QString& valueName) const
{
    const auto it = values_.constFind(address(keyPath, valueName));
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

// The folders of XDG_CONFIG_DIRS are tried in their order. When none holds the file, the /etc/xdg
// path is returned anyway, and load() then reads that missing file as empty.
QString IniMachineLookup::defaultPath()
{
    const QString relative = QStringLiteral("Tunefold/machine.ini");
    QString dirs = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS"));
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    const QStringList folders = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + relative;
        if (QFile::exists(candidate))
            return candidate;
    }
    return QStringLiteral("/etc/xdg/") + relative;
}

QStringList IniMachineLookup::builtInToolCandidates()
{
    return {QStringLiteral("hardinfo2"),
            QStringLiteral("hardinfo"),
            QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"),
            QStringLiteral("plasma-systemmonitor"),
            QStringLiteral("ksysguard"),
            QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager"),
            QStringLiteral("lxtask"),
            QStringLiteral("qps")};
}

void IniMachineLookup::load(const QString& iniPath)
{
    // Read by hand rather than with QSettings, which rewrites values (it drops inner quotes,
    // splits at commas and maps '\' in section names), so a command line would not survive.
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    const QString content = QString::fromUtf8(file.read(kMaxFileBytes));
    QString section;
    bool inSection = false;
    for (QString line : content.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // A header without a closing bracket, such as "[abc", ends the current section. The value
        // lines after it are skipped until the next well-formed header.
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.endsWith(QLatin1Char(']'));
            section = inSection ? line.mid(1, line.size() - 2).trimmed() : QString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // This skips value lines before any section, lines without '=' and lines with an empty
        // name such as "=x".
        if (!inSection || eq <= 0)
            continue;
        // insert() replaces, so a later line with the same section and name, in any letter case,
        // overrides an earlier one.
        values_.insert(address(section, line.left(eq).trimmed()), parseValue(line.mid(eq + 1).trimmed()));
    }
}

void IniMachineLookup::addBuiltIns(const QString& searchPath)
{
    if (values_.contains(address(kSystemToolCommandKey, kSystemToolCommandValue)))
        return;
    const QStringList folders = searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // QStandardPaths::findExecutable searches the system PATH when given no folders. Returning
    // here keeps an empty search path from reaching that fallback.
    if (folders.isEmpty())
        return;
    for (const QString& name : builtInToolCandidates()) {
        // The candidates are tried in list order, and the first program found is the only one
        // recorded.
        const QString found = QStandardPaths::findExecutable(name, folders);
        if (!found.isEmpty()) {
            values_.insert(address(kSystemToolCommandKey, kSystemToolCommandValue),
                           {MachineValue::Text, quoteExecArgument(found), 0});
            return;
        }
    }
}

} // namespace tf::platform
