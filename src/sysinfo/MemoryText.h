#pragma once

#include <QLocale>
#include <QString>

namespace tf::sysinfo {

// The memory line of the system information window: the byte count and the count in whole
// megabytes (1048576 bytes), both grouped in thousands with the locale's separator, as in
// "268,435,456 bytes (256 MB)". The megabytes are rounded to the nearest whole number, a
// halfway value upwards: 524288 bytes give 1 MB, 524287 give 0 MB, 1572864 give 2 MB.
// Digits are grouped even where the locale would leave them ungrouped (the C locale).
QString memoryBytesText(quint64 bytes, const QLocale& locale = QLocale::system());

} // namespace tf::sysinfo
