#include "codec/Mp3Player.h"

#include "codec/CodecTexts.h"
#include "codec/LengthFrame.h"
#include "codec/Mpg123Handle.h"
#include "codec/PcmPlayback.h"
#include "codec/SndfileQtIo.h"
#include "codec/StreamDecoder.h"
#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace tf::codec {

namespace {

constexpr int kProgressIntervalMs = 80; // the window shows progress at least every 100 ms
constexpr qint64 kDecodeChunkFrames = 16384;
// The disk writes the output while the decoding goes on, a part of this many sample frames at a time.
constexpr qint64 kWriteBackFrames = 1 << 19;
// The most PCM data a WAV header's 32-bit sizes describe, with room for the header itself.
constexpr qint64 kWavDataLimitBytes = 0xFFFFFFFFLL - 1024;
constexpr int kMaxEmptyReads = 64;

QString mpgError(mpg123_handle* mh)
{
    return QString::fromLocal8Bit(mpg123_strerror(mh));
}

using HandlePtr = Mpg123Handle::Pointer;

core::Result<OpenFailure> notMpegAudio(const QString& reason)
{
    return core::Result<OpenFailure>::failure(OpenFailure::NotMpegAudio, reason);
}

} // namespace

struct Mp3Player::Impl
{
    Mp3Player* q = nullptr;
    platform::AudioOutputFactory outputs;
    HandlePtr mh;                            // the playback's handle; never seeks
    std::unique_ptr<StreamDecoder> decoding; // the decode's decoder
    core::AtomicOutput* output = nullptr;    // the decode's target; nullptr plays
    std::optional<DecodedStream> decoded;    // what the last decode wrote, once it has ended well
    QString openError = texts::kNothingOpened;
    long rate = 44100;
    int channels = 2;
    qint64 maxSamples = 0; // per channel: every frame's samples, before any gapless cut
    int spf = 1152;
    qint32 frames = 0;
    float msPerFrame = 26.122f;
    qint32 lengthMs = 0;

    bool busy = false;
    bool paused = false;
    std::unique_ptr<PcmPlayback> playback;
    QThread* decoder = nullptr;
    std::atomic<bool> stopDecode{false};

    qint32 frameOf(qint64 samples) const
    {
        return qint32(std::min<qint64>(samples / std::max(spf, 1), frames));
    }

    void postProgress(qint32 frame)
    {
        QMetaObject::invokeMethod(
            q, [q = q, frame] { emit q->progress(frame); }, Qt::QueuedConnection);
    }

    void postEnded(bool ok, const QString& error)
    {
        QMetaObject::invokeMethod(
            q,
            [q = q, ok, error] {
                q->d->busy = false;
                q->d->paused = false;
                emit q->ended(ok ? core::Result<>() : core::Result<>::failure(error));
            },
            Qt::QueuedConnection);
    }

    // Reads up to maxFrames frames of 16-bit PCM; 0 at the end, -1 on error.
    qint64 read(qint16* buffer, qint64 maxFrames, QString* error)
    {
        const size_t frameBytes = size_t(2 * channels);
        // A few empty reads (format notices) are normal; endless ones are not.
        for (int attempt = 0; attempt < kMaxEmptyReads; ++attempt) {
            size_t got = 0;
            const int rc = mpg123_read(mh.get(), reinterpret_cast<unsigned char*>(buffer),
                                       size_t(maxFrames) * frameBytes, &got);
            if (rc == MPG123_NEW_FORMAT && !sameFormat()) {
                if (error)
                    *error = texts::kDecodingFailed.arg(texts::kFormatChanged);
                return -1;
            }
            if (got > 0)
                return qint64(got / frameBytes);
            if (rc == MPG123_DONE)
                return 0;
            // Junk after the last frame (zeros, a cut-off tail) ends the audio where mpg123
            // gives up looking for another frame; open() has found audio before it.
            if (rc == MPG123_ERR && mpg123_errcode(mh.get()) == MPG123_RESYNC_FAIL)
                return 0;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
                if (error)
                    *error = texts::kDecodingFailed.arg(mpgError(mh.get()));
                return -1;
            }
        }
        return 0;
    }

    bool sameFormat() const
    {
        long r = 0;
        int c = 0;
        int e = 0;
        return mpg123_getformat(mh.get(), &r, &c, &e) == MPG123_OK && r == rate && c == channels;
    }

    void startPlayback()
    {
        if (!playback)
            playback = std::make_unique<PcmPlayback>(outputs);
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        playback->start(
            int(rate), channels, [this](qint16* b, qint64 n, QString* e) { return read(b, n, e); },
            [this, timer](qint64 heard) {
                if (timer->elapsed() >= kProgressIntervalMs) {
                    timer->restart();
                    postProgress(frameOf(heard));
                }
            },
            [this](const PcmPlayback::Outcome& outcome) {
                if (outcome && outcome.value() == PcmPlayback::End::PlayedOut)
                    postProgress(frames);
                postEnded(outcome.ok(), outcome.reason());
            });
    }

    // Decodes into output, which the caller names or drops after the end.
    void decodeToFile()
    {
        QString error;
        const bool ok = decodeInto(*output, &error);
        if (ok) {
            decoded = decoding->facts();
            postProgress(frames);
        }
        decoding.reset();
        postEnded(ok, error);
    }

    // A WAV file of the format the decoder gives now, written through file from its start.
    SNDFILE* openWav(QFileDevice& file, bool mayPassWavLimit)
    {
        SF_INFO info{};
        info.samplerate = int(decoding->facts().rate);
        info.channels = decoding->facts().channels;
        // The canonical 44-byte PCM header that every reader takes, unless the data may pass
        // what a WAV header can hold (4 GB): then RF64, which turns into WAV on closing when
        // the data stays below that after all.
        info.format = (mayPassWavLimit ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
        SNDFILE* sf = SndfileQtIo::open(&file, SFM_WRITE, &info);
        if (sf && mayPassWavLimit)
            sf_command(sf, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
        return sf;
    }

    bool decodeInto(core::AtomicOutput& out, QString* error)
    {
        QFileDevice& file = out.device();
        if (!file.isOpen()) {
            const auto opened = out.open();
            if (!opened) {
                *error = texts::kCannotWrite.arg(out.target(), opened.reason());
                return false;
            }
        }
        const bool mayPassWavLimit = maxSamples * channels * qint64(sizeof(qint16)) > kWavDataLimitBytes;
        SNDFILE* sf = openWav(file, mayPassWavLimit);
        if (!sf) {
            *error = texts::kCannotWrite.arg(out.target(), QString::fromLocal8Bit(sf_strerror(nullptr)));
            return false;
        }
        qint64 written = 0; // sample frames in the output
        qint64 writtenBack = 0;
        // The frames' samples go to the file a part of kDecodeChunkFrames at a time.
        std::vector<qint16> part;
        part.reserve(size_t(kDecodeChunkFrames) * 2);
        const auto writePart = [&] {
            const qint64 n = qint64(part.size()) / std::max(decoding->facts().channels, 1);
            const bool all = n == 0 || sf_writef_short(sf, part.data(), n) == n;
            part.clear();
            return all;
        };
        bool ok = false;
        QElapsedTimer timer;
        timer.start();
        while (true) {
            if (stopDecode) {
                *error = texts::kDecodingStopped;
                break;
            }
            const auto step = decoding->next();
            if (!step) {
                *error = texts::kDecodingFailed.arg(step.reason());
                break;
            }
            if (step.value() == StreamDecoder::Step::End) {
                ok = writePart();
                if (!ok)
                    *error = texts::kCannotWrite.arg(out.target(), file.errorString());
                break;
            }
            const qint64 n = decoding->pcmFrames();
            const qint64 values = n * decoding->facts().channels;
            if (qint64(part.size()) + values > kDecodeChunkFrames * 2 && !writePart()) {
                *error = texts::kCannotWrite.arg(out.target(), file.errorString());
                break;
            }
            part.insert(part.end(), decoding->pcm(), decoding->pcm() + values);
            written += n;
            if (!mayPassWavLimit &&
                written * decoding->facts().channels * qint64(sizeof(qint16)) > kWavDataLimitBytes) {
                // More than the frame count promised: the header could not hold the sizes.
                *error = texts::kCannotWrite.arg(out.target(),
                                                 QStringLiteral("the audio is too long for a WAV file"));
                break;
            }
            if (written - writtenBack >= kWriteBackFrames) {
                writtenBack = written;
                out.startWriteBack();
            }
            if (timer.elapsed() >= kProgressIntervalMs) {
                timer.restart();
                postProgress(qint32(std::min<qint64>(decoding->facts().frames, frames)));
            }
        }
        if (sf && sf_close(sf) != 0 && ok) {
            ok = false;
            *error = texts::kCannotWrite.arg(out.target(), file.errorString());
        }
        if (ok && !file.flush()) {
            ok = false;
            *error = texts::kCannotWrite.arg(out.target(), file.errorString());
        }
        // The data goes to the disk here, on the worker, so that naming the file (which waits
        // for the disk) costs the thread that names it next to nothing.
        if (ok) {
            if (const core::Result<> synced = out.sync(); !synced) {
                ok = false;
                *error = texts::kCannotWrite.arg(out.target(), synced.reason());
            }
        }
        return ok;
    }

    void stopWork()
    {
        if (playback)
            playback->stop();
        if (decoder) {
            stopDecode = true;
            decoder->wait();
            delete decoder;
            decoder = nullptr;
        }
    }
};

Mp3Player::Mp3Player(platform::AudioOutputFactory outputs, QObject* parent) : Player(parent), d(new Impl)
{
    static const bool initialised = [] {
        mpg123_init(); // needed by libmpg123 before 1.27, harmless after
        return true;
    }();
    Q_UNUSED(initialised);
    d->q = this;
    d->outputs = std::move(outputs);
}

Mp3Player::~Mp3Player()
{
    d->stopWork();
    delete d;
}

core::Result<OpenFailure> Mp3Player::open(const QString& input, core::AtomicOutput* output)
{
    if (d->busy)
        return core::Result<OpenFailure>::failure(OpenFailure::Busy, texts::kBusy);
    d->stopWork();
    d->mh.reset();
    d->decoding.reset();
    d->decoded.reset();
    d->output = output;
    d->frames = 0;
    d->lengthMs = 0;

    if (!core::files::factsOf(input).isFile) {
        d->openError = texts::kNotAFile.arg(input);
        return notMpegAudio(d->openError);
    }
    // The decoder would take a sync word in other data (an AAC or WAV file named .mp3) for a
    // frame and play its bytes as noise.
    if (!findFirstMpegFrame(input)) {
        d->openError = texts::kNoMpegFrames.arg(input);
        return notMpegAudio(d->openError);
    }
    // Measuring needs a seek: the frame scan returns to the start by one. libmpg123's output
    // after a seek is not bit-identical to a straight decode (MPEG-2 and 2.5 stereo differ by
    // one step in a few samples), so the file is measured on a handle of its own and the work
    // runs on a fresh one that never seeks.
    HandlePtr probe = Mpg123Handle::make(MPG123_ENC_SIGNED_16);
    if (!probe) {
        d->openError = texts::kDecoderUnavailable;
        return notMpegAudio(d->openError);
    }
    // The frame count must be exact. A length frame that describes the whole file gives it at
    // once; any other stream is scanned frame by frame, which costs a read of the whole file.
    const bool scan = !lengthFrameDescribesFile(input, true);
    const QByteArray path = core::fileNames::toBytes(input);
    int encoding = 0;
    if (mpg123_open(probe.get(), path.constData()) != MPG123_OK ||
        (scan && mpg123_scan(probe.get()) != MPG123_OK) ||
        mpg123_getformat(probe.get(), &d->rate, &d->channels, &encoding) != MPG123_OK) {
        d->openError = texts::kNotMpegAudio.arg(input, mpgError(probe.get()));
        return notMpegAudio(d->openError);
    }
    const off_t frames = mpg123_framelength(probe.get());
    const off_t samples = mpg123_length(probe.get());
    if (frames <= 0 || d->channels < 1 || d->channels > 2) {
        d->openError = texts::kNoMpegFrames.arg(input);
        return notMpegAudio(d->openError);
    }
    d->frames = qint32(std::min<off_t>(frames, INT32_MAX));
    d->spf = std::max(mpg123_spf(probe.get()), 1);
    d->maxSamples = qint64(frames) * d->spf;
    d->msPerFrame = float(mpg123_tpf(probe.get()) * 1000.0);
    d->lengthMs = qint32(std::min<qint64>(qint64(std::max<off_t>(samples, 0)) * 1000 / d->rate, INT32_MAX));
    // A length frame's encoder delay and padding are cut off (gapless) unless the scan found
    // fewer frames than it promises (a cut-off file), where libmpg123 gives up the cut and
    // counts every decoded sample; the playback must come to the same count.
    const bool gapless = samples < off_t(frames) * d->spf;
    probe.reset();

    // A decode writes what mpg123 writes: the decoder's own settings, the stream's own rate and
    // channels frame by frame.
    if (output) {
        auto decoding = StreamDecoder::open(input);
        if (!decoding) {
            d->openError = texts::kNotMpegAudio.arg(input, decoding.reason());
            return notMpegAudio(d->openError);
        }
        d->decoding = std::move(decoding).value();
        d->openError.clear();
        return {};
    }

    // The output keeps the first frame's rate and channels from start to end; libmpg123
    // converts frames that differ, so the PCM stays one format.
    HandlePtr work = Mpg123Handle::make(MPG123_ENC_SIGNED_16, d->rate, d->channels);
    if (!work) {
        d->openError = texts::kDecoderUnavailable;
        return notMpegAudio(d->openError);
    }
    if (!gapless)
        mpg123_param(work.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.);
    if (mpg123_open(work.get(), path.constData()) != MPG123_OK) {
        d->openError = texts::kNotMpegAudio.arg(input, mpgError(work.get()));
        return notMpegAudio(d->openError);
    }
    d->mh = std::move(work);
    d->openError.clear();
    return {};
}

void Mp3Player::start()
{
    if (d->busy)
        return;
    d->busy = true;
    d->paused = false;
    if (!d->mh && !d->decoding) {
        d->postEnded(false, d->openError);
        return;
    }
    if (!d->output) {
        d->startPlayback();
        return;
    }
    d->stopDecode = false;
    if (d->decoder) {
        d->decoder->wait();
        delete d->decoder;
    }
    d->decoder = QThread::create([this] { d->decodeToFile(); });
    d->decoder->start();
}

std::optional<DecodedStream> Mp3Player::decoded() const
{
    return d->decoded;
}

qint32 Mp3Player::frameCount() const
{
    return d->frames;
}

float Mp3Player::msPerFrame() const
{
    return d->msPerFrame;
}

qint32 Mp3Player::lengthMs() const
{
    return d->lengthMs;
}

void Mp3Player::togglePause()
{
    if (!d->busy || !d->playback || !d->playback->isRunning())
        return;
    d->paused = !d->paused;
    d->paused ? d->playback->pause() : d->playback->resume();
}

void Mp3Player::stop()
{
    d->stopWork();
}

bool Mp3Player::isPaused() const
{
    return d->paused;
}

bool Mp3Player::isBusy() const
{
    return d->busy;
}

} // namespace tf::codec
