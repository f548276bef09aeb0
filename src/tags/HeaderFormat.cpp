/*
 * Builds the tag editor's six header label texts from an Mp3Info, worded for either the Load or
 * the AfterSave variant. The frequency label shows the sample rate in kHz as a short decimal. On
 * load the bitrate shows in kbit as a short decimal, and after a save in whole bits, grouped.
 */
#include "tags/HeaderFormat.h"

#include "tags/Mp3Info.h"
#include "tags/TagTexts.h"

#include <cmath>

namespace tf::tags::HeaderFormat {

namespace {

QString yesNo(const QString& caption, bool value)
{
    return caption + QLatin1Char(' ') + (value ? texts::kYes : texts::kNo);
}

} // namespace

QString groupedNumber(double value, const QLocale& locale)
{
    QLocale grouped = locale;
    // Clearing OmitGroupSeparator groups digits even when the caller's locale turned grouping off;
    // llround rounds halves away from zero, so 127999.5 gives "128,000".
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
    // The two variants differ in unit and form: 128000 shows as "128" plus kKbitsOnLoad on load,
    // and as "128,000" plus kBitAfterSave after a save (English).
    const QString bitrate = load ? shortDecimal(info.bitrate() / 1000.0, locale) + texts::kKbitsOnLoad
                                 : groupedNumber(info.bitrate(), locale) + texts::kBitAfterSave;
    return {texts::kLayer + QLatin1Char(' ') + info.layer(),
            texts::kFrequency + QLatin1Char(' ') + frequency +
                (load ? texts::kKhzOnLoad : texts::kKhzAfterSave),
            yesNo(texts::kOriginal, info.original()),
            yesNo(texts::kCopyright, info.copyright()),
            yesNo(texts::kErrorProtect, info.protection()),
            texts::kBitrate + QLatin1Char(' ') + bitrate};
}

QStringList designCaptions()
{
    return {texts::kLayer,     texts::kFrequency,    texts::kOriginal,
            texts::kCopyright, texts::kErrorProtect, texts::kBitrate};
}

} // namespace tf::tags::HeaderFormat
