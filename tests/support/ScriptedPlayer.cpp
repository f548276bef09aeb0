/*
 * Plays a player's part for tests. open() logs the call and probes the input with libmpg123 for
 * its real frame count, frame length and duration, keeping the script's stated values when the
 * input is no MPEG audio. start() either waits for the test or, for a decode into a file, finishes
 * at once. finish() runs the mpg123 tool into the output, reads the WAV facts back as decoded(),
 * and queues ended().
 */
#include "ScriptedPlayer.h"

#include "ToolRun.h"

#include "codec/PcmFileFacts.h"
#include "core/AtomicOutput.h"

#include <QFile>
#include <QMetaObject>

#include <mpg123.h>

namespace tf::fake {

core::Result<codec::OpenFailure> ScriptedPlayer::open(const QString& input, core::AtomicOutput* output)
{
    script_.calls << QStringLiteral("open ") + input + QLatin1Char('|') +
                         (output ? output->target() : QString());
    opened_ = {
        input, output, false, script_.stated.frames, script_.stated.msPerFrame, script_.stated.lengthMs};
    // Clears the last decode, so decoded() stays empty until a finish writes a file.
    decoded_.reset();
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int ch = 0, enc = 0;
    if (mpg123_open(h, QFile::encodeName(input).constData()) == MPG123_OK &&
        mpg123_getformat(h, &rate, &ch, &enc) == MPG123_OK && mpg123_scan(h) == MPG123_OK) {
        opened_.mpeg = true;
        opened_.frames = static_cast<qint32>(mpg123_framelength(h));
        opened_.msPerFrame = static_cast<float>(mpg123_tpf(h) * 1000.0);
        // mpg123_length counts samples, so 44100 samples at 44100 Hz give 1000 ms.
        opened_.lengthMs = static_cast<qint32>(mpg123_length(h) * 1000 / rate);
    }
    mpg123_close(h);
    mpg123_delete(h);
    if (!opened_.mpeg)
        return core::Result<codec::OpenFailure>::failure(codec::OpenFailure::NotMpegAudio,
                                                         QStringLiteral("no MPEG audio"));
    return {};
}

void ScriptedPlayer::start()
{
    script_.calls << QStringLiteral("start");
    busy_ = true;
    // Input that is no MPEG audio fails at once, and still ends with a queued ended().
    if (!opened_.mpeg) {
        finish(false);
        return;
    }
    if (script_.manualStarts > 0) {
        --script_.manualStarts;
        return;
    }
    if (opened_.output) // playbacks wait for stop() or finish()
        finish(true);
}

void ScriptedPlayer::togglePause()
{
    script_.calls << QStringLiteral("pause");
}

void ScriptedPlayer::stop()
{
    script_.calls << QStringLiteral("stop");
    // Stopping an idle player logs the call but sends no ended().
    if (!busy_)
        return;
    busy_ = false;
    QMetaObject::invokeMethod(
        this, [this] { emit ended(core::Result<>::failure(QStringLiteral("stopped"))); },
        Qt::QueuedConnection);
}

void ScriptedPlayer::sendProgress(qint32 frame)
{
    QMetaObject::invokeMethod(
        this, [this, frame] { emit progress(frame); }, Qt::QueuedConnection);
}

void ScriptedPlayer::finish(bool ok)
{
    // After stop() or an earlier finish() nothing more is sent, so each run ends only once.
    if (!busy_)
        return;
    busy_ = false;
    if (ok && opened_.output) {
        if (script_.corruptOutput)
            ok = opened_.output->device().write("RIFF....WAVEjunk") > 0 && opened_.output->device().flush();
        else
            ok = test::runToolInto(
                QStringLiteral("mpg123"),
                {QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("{out}"), opened_.input},
                *opened_.output);
        // It tells what the tool wrote; a broken file, nothing, as a decoder that lost count.
        if (ok) {
            // Set even when the header cannot be read, so a broken file gives a stream with
            // default values rather than none.
            decoded_ = codec::DecodedStream();
            if (const auto written = codec::PcmFileFacts::read(opened_.output->contentPath())) {
                decoded_->rate = written.value().rate;
                decoded_->samples = written.value().frames;
            }
        }
    }
    const core::Result<> result =
        ok ? core::Result<>() : core::Result<>::failure(QStringLiteral("decoding failed"));
    QMetaObject::invokeMethod(
        this, [this, result] { emit ended(result); }, Qt::QueuedConnection);
}

} // namespace tf::fake
