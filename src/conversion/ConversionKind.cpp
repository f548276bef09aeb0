/*
 * Builds the two conversion kinds, WAV to MP3 and MP3 to WAV. Each one sets its extensions, texts
 * and a progress-text function, plus a JobMaker that wraps a newly made encoder or decoder in its
 * job and sets carryTags as the job's last step. percentText rounds the done share to a whole
 * percent. examine() hands the kind's skipped and output extensions to ConversionTarget.
 */
#include "conversion/ConversionKind.h"

#include "codec/SecondsText.h"
#include "conversion/ConversionTexts.h"
#include "conversion/DecodingJob.h"
#include "conversion/EncodingJob.h"

#include <cmath>

namespace tf::conversion {

QString percentText(qint32 count, qint32 total)
{
    // nearbyint follows the current rounding mode, by default to the nearest even value. Example:
    // 1 of 8 gives 12.5 and shows 12, while 3 of 8 gives 37.5 and shows 38.
    const double percent = total > 0 ? std::nearbyint(count * 100.0 / total) : 100.0;
    return QString::number(static_cast<qint64>(percent)) + texts::kPercentEncoded;
}

ConversionKind ConversionKind::encoding(codec::EncoderFactory makeEncoder, OutputStep carryTags)
{
    ConversionKind kind;
    kind.inputExtension = QStringLiteral("wav");
    kind.skippedExtension = QStringLiteral("mp3");
    kind.outputExtension = QStringLiteral(".mp3");
    kind.doneWord = texts::kEncoded;
    kind.failureMessage = texts::kEncodingFailed;
    kind.progressText = [](const ConversionJob& job, qint32 count) -> QString {
        return percentText(count, job.total());
    };
    // The factories are moved into the maker, and each call makes a new encoder, so every job has
    // one of its own.
    kind.makeJob = [makeEncoder = std::move(makeEncoder), carryTags = std::move(carryTags)](
                       const QString& input, const QString& target, const codec::EncoderSettings& settings) {
        auto job = std::unique_ptr<ConversionJob>(
            std::make_unique<EncodingJob>(makeEncoder(), input, target, settings));
        // An empty carryTags is set all the same; reportEnd() skips a last step that holds
        // nothing.
        job->setLastStep(carryTags);
        return job;
    };
    return kind;
}

ConversionKind ConversionKind::decoding(codec::PlayerFactory makeDecoder, OutputStep carryTags)
{
    ConversionKind kind;
    kind.inputExtension = QStringLiteral("mp3");
    kind.skippedExtension = QStringLiteral("wav");
    kind.outputExtension = QStringLiteral(".wav");
    kind.doneWord = texts::kDecoded;
    kind.failureMessage = texts::kDecodingFailed;
    kind.progressText = [](const ConversionJob& job, qint32 count) -> QString {
        return codec::secondsText(job.elapsedMs(count), job.lengthMs()) + texts::kSecondsDone;
    };
    kind.makeJob = [makeDecoder = std::move(makeDecoder), carryTags = std::move(carryTags)](
                       const QString& input, const QString& target, const codec::EncoderSettings&) {
        auto job =
            std::unique_ptr<ConversionJob>(std::make_unique<DecodingJob>(makeDecoder(), input, target));
        job->setLastStep(carryTags);
        return job;
    };
    return kind;
}

ConversionTarget ConversionKind::examine(const QString& input, const QString& outputFolder,
                                         ConversionTarget::HiddenFiles hidden) const
{
    // inputExtension takes no part here; only the skipped and output extensions decide the target.
    return ConversionTarget::examine(input, skippedExtension, outputExtension, outputFolder, hidden);
}

} // namespace tf::conversion
