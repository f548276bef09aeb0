/*
 * Plays an encoder's part for tests. Every call is logged to the shared script. prepare() checks
 * the input with libsndfile. start() either finishes at once or parks the encoder in the script's
 * waiting list until the test calls finish(). finish() writes real MP3 from the input at the
 * chosen bitrate and rate, writes junk, or fails, as the script says, and then queues ended().
 */
#include "ScriptedEncoder.h"

#include "Mp3Fixture.h"

#include "core/AtomicOutput.h"

#include <QFile>
#include <QMetaObject>

#include <sndfile.h>

namespace tf::fake {

core::Result<codec::PrepareFailure> ScriptedEncoder::prepare(const QString& input, core::AtomicOutput* output)
{
    script_.calls << QStringLiteral("prepare ") + input + QLatin1Char('|') +
                         (output ? output->target() : QString());
    // The input and output are kept even when the checks below refuse them.
    input_ = input;
    output_ = output;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(input).constData(), SFM_READ, &info);
    if (!f)
        return core::Result<codec::PrepareFailure>::failure(codec::PrepareFailure::NotAudio,
                                                            QStringLiteral("not audio"));
    sf_close(f);
    // The frames are recorded before the channel check, so framesRead() still reports an input
    // that is refused for too many channels.
    inputFrames_ = info.frames;
    if (info.channels > 2)
        return core::Result<codec::PrepareFailure>::failure(codec::PrepareFailure::TooManyChannels,
                                                            QStringLiteral("too many channels"));
    return {};
}

void ScriptedEncoder::setBitrate(qint32 bitsPerSecond)
{
    script_.calls << QStringLiteral("bitrate ") + QString::number(bitsPerSecond);
    bitrate_ = bitsPerSecond;
}

void ScriptedEncoder::setSampleRate(int hertz)
{
    script_.calls << QStringLiteral("samplerate ") + QString::number(hertz);
    sampleRateHz_ = hertz;
}

void ScriptedEncoder::setVbrQuality(int quality)
{
    // Only logged; VBR settings do not change what finish() encodes.
    script_.calls << QStringLiteral("vbr ") + QString::number(quality);
}

void ScriptedEncoder::setAverageBitrate(qint32 bitsPerSecond)
{
    // Only logged; ABR settings are ignored as well.
    script_.calls << QStringLiteral("abr ") + QString::number(bitsPerSecond);
}

void ScriptedEncoder::start()
{
    script_.calls << QStringLiteral("start");
    busy_ = true;
    // Each manual start uses up one from the script's count, and the encoder stays busy until the
    // test calls finish().
    if (script_.manualStarts > 0) {
        --script_.manualStarts;
        script_.waiting_.append(this);
        return;
    }
    finish(true);
}

void ScriptedEncoder::sendProgress(qint32 count)
{
    QMetaObject::invokeMethod(
        this, [this, count] { emit progress(count); }, Qt::QueuedConnection);
}

void ScriptedEncoder::finish(bool ok)
{
    busy_ = false;
    QString error;
    if (ok && script_.failOnStart) {
        ok = false;
        error = QStringLiteral("no space left on device");
    } else if (ok && script_.corruptOutput) {
        ok = output_->device().write("not an mp3 at all") > 0 && output_->device().flush();
    } else if (ok) {
        const QByteArray mp3 =
            test::mp3FromSound(input_, test::Mp3Encoding().cbr(bitrate_ / 1000).resampledTo(sampleRateHz_));
        ok = !mp3.isNull() && output_->device().write(mp3) == mp3.size() && output_->device().flush();
        if (!ok)
            error = QStringLiteral("encoding failed");
    }
    const core::Result<> result = ok ? core::Result<>() : core::Result<>::failure(error);
    // Queued, so listeners hear ended() only after finish() returns, even when start() called it.
    QMetaObject::invokeMethod(
        this, [this, result] { emit ended(result); }, Qt::QueuedConnection);
}

} // namespace tf::fake
