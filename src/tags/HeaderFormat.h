#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tf::tags {

class Mp3Info;

// How the tag editor writes the header values into its six labels.
namespace HeaderFormat {

enum class Variant
{
    Load,
    AfterSave
};

// 'value' rounded to a whole number, digits grouped by threes with the locale's thousands
// separator, at least one digit (pattern "###,##0"): 128000 -> "128,000" in English.
QString groupedNumber(double value, const QLocale& locale = QLocale::system());

// 'value' as a decimal number in its shortest form with the locale's decimal separator and no
// grouping: 44.1 -> "44.1", 48 -> "48", 22.05 -> "22.05" (in English).
QString shortDecimal(double value, const QLocale& locale = QLocale::system());

// The six label texts Layer, Frequency, Original, Copyright, ErrorProtect, Bitrate for the
// values 'info' holds, in the given variant.
QStringList headerLabels(const Mp3Info& info, Variant variant, const QLocale& locale = QLocale::system());

// The six design captions shown before a header is read.
QStringList designCaptions();

} // namespace HeaderFormat

} // namespace tf::tags
