#include "sysinfo/MemoryText.h"

namespace tf::sysinfo {

QString memoryBytesText(quint64 bytes, const QLocale& locale)
{
    constexpr quint64 kMegabyte = 1048576;
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Whole and remainder apart, so that no count near 2^64 can overflow in the rounding.
    const quint64 megabytes = bytes / kMegabyte + (bytes % kMegabyte >= kMegabyte / 2 ? 1 : 0);
    return grouped.toString(bytes) + QStringLiteral(" bytes (") + grouped.toString(megabytes) +
           QStringLiteral(" MB)");
}

} // namespace tf::sysinfo
