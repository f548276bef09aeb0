#pragma once

#include "platform/MachineLookup.h"

#include <QHash>
#include <QStringList>

namespace tf::platform {

// Machine-wide values from a read-only INI file, by default
// /etc/xdg/Tunefold/machine.ini (the first "Tunefold/machine.ini" in $XDG_CONFIG_DIRS).
// A [section] is a key path written with '\' as in "[SOFTWARE\Microsoft\Shared Tools\MSINFO]",
// each "name=value" line a value. A value is text as it stands (trimmed; quotes are kept, so a
// command line keeps its quoting), "dword:" and up to eight hex digits a number, and "hex:..."
// or "hex(N):..." a value of another type (binary, or type N). "sz:" before a text marks it as
// text whatever follows ("sz:dword:1" is the text "dword:1"). Lines starting with ';' or '#'
// are comments.
//
// Built-in values of this platform stand in for what the file does not name: the value
// "PATH" of "SOFTWARE\Microsoft\Shared Tools\MSINFO" names the first of
// builtInToolCandidates() found in the search path (quoted as a desktop entry's Exec line
// would need it).
//
// The file is read once, at construction. A missing, unreadable or oversized file reads as
// empty; a malformed line is skipped.
class IniMachineLookup : public MachineLookup
{
public:
    // searchPath: folders separated by ':' (normally $PATH) in which the built-in candidates
    // are looked for.
    explicit IniMachineLookup(const QString& iniPath = defaultPath(),
                              const QString& searchPath = QString::fromLocal8Bit(qgetenv("PATH")));

    std::optional<MachineValue> read(const QString& keyPath, const QString& valueName) const override;

    static QString defaultPath();
    // System-information programs first, then system monitors of the common desktops.
    static QStringList builtInToolCandidates();

private:
    void load(const QString& iniPath);
    void addBuiltIns(const QString& searchPath);

    QHash<QString, MachineValue> values_;
};

} // namespace tf::platform
