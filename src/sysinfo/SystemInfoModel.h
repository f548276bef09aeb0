#pragma once

#include "sysinfo/SystemFacts.h"

#include <QLocale>
#include <QString>

namespace tf::sysinfo {

// What the system information window shows, without a window: the texts of its eight rows,
// read from this computer's facts.
class SystemInfoModel
{
public:
    // The five text rows, read afresh at every call.
    struct TextRows
    {
        QString system;
        QString computerName;
        QString userName;
        QString cpu;
        QString cpuCount;
    };
    // The three memory rows, each as memoryBytesText gives it, or "unavailable" when the
    // figures cannot be read.
    struct MemoryRows
    {
        QString total;
        QString used;
        QString free;
    };

    explicit SystemInfoModel(SystemFacts::Sources sources = {});

    TextRows textRows() const;
    // Cheap enough to be called many times a second.
    MemoryRows memoryRows(const QLocale& locale = QLocale::system()) const;

private:
    SystemFacts facts_;
};

} // namespace tf::sysinfo
