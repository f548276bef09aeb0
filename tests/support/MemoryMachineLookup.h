/*
 * Keeps machine values in a hash keyed by key path and value name, both lowered, so a lookup
 * ignores the letter case of either. set replaces any earlier value stored under the same pair.
 */
#pragma once

#include "platform/MachineLookup.h"

#include <QHash>

namespace tf::platform {

// Test double: values kept in memory.
class MemoryMachineLookup : public MachineLookup
{
public:
    std::optional<MachineValue> read(const QString& keyPath, const QString& valueName) const override
    {
        const auto it = values_.constFind(address(keyPath, valueName));
        if (it == values_.constEnd())
            return std::nullopt;
        return *it;
    }
    void set(const QString& keyPath, const QString& valueName, const MachineValue& value)
    {
        values_.insert(address(keyPath, valueName), value);
    }

private:
    static QString address(const QString& keyPath, const QString& valueName)
    {
        // The newline keeps pairs such as ("ab", "c") and ("a", "bc") apart, as "ab\nc" against
        // "a\nbc".
        return keyPath.toLower() + QLatin1Char('\n') + valueName.toLower();
    }
    QHash<QString, MachineValue> values_;
};

} // namespace tf::platform
