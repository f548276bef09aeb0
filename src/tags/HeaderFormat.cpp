#include "tags/HeaderFormat.h"

#include "tags/Mp3Info.h"
#include "tags/TagTexts.h"

#include <cmath>

namespace tf::tags::HeaderFormat {

namespace {

QString yesNo(const char* caption, bool value)
{
    return QLatin1String(caption) + QLatin1Char(' ') + QLatin1String(value ? texts::kYes : texts::kNo);
}

} // namespace

QString groupedNumber(double value, const QLocale& locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(static_cast<qlonglong>(std::llround(value)));
}

QString shortDecimal(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

QStringList headerLabels(const Mp3Info& info, Variant variant, const QLocale& locale)
{
    const bool load = variant == Variant::Load;
    const QString frequency = shortDecimal(info.sampleRate() / 1000.0, locale);
    const QString bitrate =
        load ? shortDecimal(info.bitrate() / 1000.0, locale) + QLatin1String(texts::kKbitsOnLoad)
             : groupedNumber(info.bitrate(), locale) + QLatin1String(texts::kBitAfterSave);
    return {QLatin1String(texts::kLayer) + QLatin1Char(' ') + info.layer(),
            QLatin1String(texts::kFrequency) + QLatin1Char(' ') + frequency +
                QLatin1String(load ? texts::kKhzOnLoad : texts::kKhzAfterSave),
            yesNo(texts::kOriginal, info.original()),
            yesNo(texts::kCopyright, info.copyright()),
            yesNo(texts::kErrorProtect, info.protection()),
            QLatin1String(texts::kBitrate) + QLatin1Char(' ') + bitrate};
}

QStringList designCaptions()
{
    return {QLatin1String(texts::kLayer),        QLatin1String(texts::kFrequency),
            QLatin1String(texts::kOriginal),     QLatin1String(texts::kCopyright),
            QLatin1String(texts::kErrorProtect), QLatin1String(texts::kBitrate)};
}

} // namespace tf::tags::HeaderFormat
