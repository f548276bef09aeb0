#pragma once

#include "codec/Encoder.h"
#include "codec/EncoderSettings.h"
#include "codec/Player.h"
#include "conversion/ConversionTarget.h"
#include "core/Result.h"

#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>

namespace tf::conversion {

class ConversionJob;

// One kind of conversion as a value: the files it takes and skips, what it writes, its texts
// and the job that converts one file. The window's runs and tunefold-cli convert with the
// same two kinds.
struct ConversionKind
{
    // A job converting input into target with settings, not yet prepared.
    using JobMaker = std::function<std::unique_ptr<ConversionJob>(const QString& input, const QString& target,
                                                                  const codec::EncoderSettings& settings)>;
    // The status text of a job at progress count.
    using ProgressText = QString (*)(const ConversionJob& job, qint32 count);
    // A last step on a job's complete output, before it is checked (the tags carried over
    // from the input); a failure is the job's.
    using OutputStep = std::function<core::Result<>(const QString& input, QFileDevice& output)>;

    QString inputExtension;   // the files of a folder it takes: small letters, without the dot
    QString skippedExtension; // the entries it skips: small letters, without the dot
    QString outputExtension;  // with the dot
    QString doneWord;         // "encoded", "decoded"
    QString failureMessage;   // the window's message when a run ends in a failure
    ProgressText progressText = nullptr;
    JobMaker makeJob;

    // WAV (or any audio that libsndfile reads) to MP3, each file by an encoder of its own;
    // carryTags, when given, is each job's last step.
    static ConversionKind encoding(codec::EncoderFactory makeEncoder, OutputStep carryTags = {});
    // MP3 to WAV, each file by a decoder of its own; carryTags as for encoding.
    static ConversionKind decoding(codec::PlayerFactory makeDecoder, OutputStep carryTags = {});

    // What converting input does: skip it, convert it into its target, or fail. outputFolder
    // "" puts the output beside the input.
    ConversionTarget
    examine(const QString& input, const QString& outputFolder = QString(),
            ConversionTarget::HiddenFiles hidden = ConversionTarget::HiddenFiles::Skipped) const;
};

// "NN % encoded" for count of total, halves to the even neighbour; a total of 0 is 100 %.
QString percentText(qint32 count, qint32 total);

} // namespace tf::conversion
