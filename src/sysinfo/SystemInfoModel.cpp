/*
 * Turns SystemFacts into the window's row texts: five text facts as they come, and three memory
 * figures formatted by memoryBytesText. Both row groups are read afresh at each call.
 */
#include "sysinfo/SystemInfoModel.h"

#include "sysinfo/MemoryText.h"
#include "sysinfo/SysInfoTexts.h"

#include <utility>

namespace tf::sysinfo {

SystemInfoModel::SystemInfoModel(SystemFacts::Sources sources) : facts_(std::move(sources)) {}

SystemInfoModel::TextRows SystemInfoModel::textRows() const
{
    return {facts_.operatingSystem(), facts_.computerName(), facts_.userName(), facts_.processor(),
            facts_.processorCount()};
}

SystemInfoModel::MemoryRows SystemInfoModel::memoryRows(const QLocale& locale) const
{
    const std::optional<SystemFacts::Memory> memory = facts_.memory();
    // One failed read marks all three memory rows unavailable together, never a mix of figures and
    // "unavailable".
    if (!memory)
        return {texts::kUnavailable, texts::kUnavailable, texts::kUnavailable};
    return {memoryBytesText(memory->total, locale), memoryBytesText(memory->used, locale),
            memoryBytesText(memory->free, locale)};
}

} // namespace tf::sysinfo
