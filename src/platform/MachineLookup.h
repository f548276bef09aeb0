#pragma once

#include <QString>

#include <optional>

namespace tf::platform {

// One machine-wide value: its type number and its content. Type 1 is text, type 4 a 32-bit
// number; every other number stands for a value of another kind (binary data and the like)
// whose content the program does not interpret.
struct MachineValue
{
    enum Type : int
    {
        Text = 1,
        Number = 4,
        Binary = 3
    };

    int type = Text;
    QString text;       // the content of a Text value
    quint32 number = 0; // the content of a Number value
};

// Read-only lookup of machine-wide values, addressed by a key path (segments separated by
// '\') and a value name, both compared without regard to letter case. read() returns nothing
// when the key or the value is missing or cannot be read; it never fails otherwise.
class MachineLookup
{
public:
    virtual ~MachineLookup() = default;
    virtual std::optional<MachineValue> read(const QString& keyPath, const QString& valueName) const = 0;
};

// The two places where the operating system's system-information tool is recorded, in the
// order they are asked: the tool's full command line, then a folder holding it.
inline const QString kSystemToolCommandKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
inline const QString kSystemToolCommandValue = QStringLiteral("PATH");
inline const QString kSystemToolFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
inline const QString kSystemToolFolderValue = QStringLiteral("MSINFO");

} // namespace tf::platform
