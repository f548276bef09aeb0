#include "codec/Mp3Encoder.h"

#include "codec/CodecTexts.h"
#include "codec/LameInfoFrame.h"
#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace tf::codec {

namespace {

constexpr int kProgressIntervalMs = 80; // the window shows progress at least every 100 ms
constexpr sf_count_t kChunkFrames = 8192;
constexpr qint32 kMinBitrate = 8000;
constexpr qint32 kMaxBitrate = 320000;
constexpr int kMpegRatesHz[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// What one encode is asked for.
struct Request
{
    int kbps = 128; // CBR
    int outputRateHz = kFullSampleRateHz;
    int vbrQuality = -1; // 0..9: VBR instead
    int averageKbps = 0; // above 0: ABR instead
};

// The output rate an encode asks LAME for: the input's own for kInputSampleRateHz where MPEG
// audio has it, else 0 (LAME picks the nearest it offers).
int outputRateFor(int requested, int inputRate)
{
    if (requested != kInputSampleRateHz)
        return requested;
    return std::find(std::begin(kMpegRatesHz), std::end(kMpegRatesHz), inputRate) != std::end(kMpegRatesHz)
               ? inputRate
               : 0;
}

// Closes the libsndfile and LAME handles however the encode ends.
struct Handles
{
    SNDFILE* in = nullptr;
    lame_t lame = nullptr;
    ~Handles()
    {
        if (in)
            sf_close(in);
        if (lame)
            lame_close(lame);
    }
};

// The MPEG versions of LAME's tables: MPEG-2, MPEG-1, MPEG-2.5.
constexpr int kLameVersions = 3;
constexpr int kLameRatesPerVersion = 3;
constexpr int kLameBitrateIndexes = 15;

// Sets up lame for the input described by info as request asks and checks that the stream it
// would write is the one asked for; the reason when it cannot be.
QString configure(lame_t lame, const SF_INFO& info, const Request& request)
{
    const bool cbr = request.vbrQuality < 0 && request.averageKbps <= 0;
    lame_set_in_samplerate(lame, info.samplerate);
    lame_set_num_channels(lame, info.channels);
    lame_set_out_samplerate(lame, outputRateFor(request.outputRateHz, info.samplerate));
    lame_set_mode(lame, info.channels == 1 ? MONO : JOINT_STEREO);
    if (request.vbrQuality >= 0) {
        lame_set_VBR(lame, vbr_mtrh);
        lame_set_VBR_q(lame, request.vbrQuality);
    } else if (request.averageKbps > 0) {
        lame_set_VBR(lame, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(lame, request.averageKbps);
    } else {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, request.kbps);
    }
    lame_set_quality(lame, Mp3Encoder::kQuality);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0)
        return texts::kRateNotAccepted.arg(info.samplerate);
    // LAME takes a bitrate that the output rate's MPEG version lacks to the nearest it has, and
    // an average below its lowest to that: a stream of another bitrate than asked for is refused.
    const int outRate = lame_get_out_samplerate(lame);
    if (cbr && lame_get_brate(lame) != request.kbps)
        return texts::kBitrateNotAtRate.arg(request.kbps).arg(outRate);
    const QList<int> offered = Mp3Encoder::bitratesAt(outRate);
    if (request.vbrQuality < 0 && request.averageKbps > 0 && !offered.isEmpty() &&
        (request.averageKbps < offered.constFirst() || request.averageKbps > offered.constLast()))
        return texts::kAverageNotAtRate.arg(request.averageKbps)
            .arg(outRate)
            .arg(offered.constFirst())
            .arg(offered.constLast());
    return QString();
}

} // namespace

QList<int> Mp3Encoder::bitratesAt(int outputRateHz)
{
    QList<int> bitrates;
    if (outputRateHz == kInputSampleRateHz) {
        for (const int kbps : kEncoderBitratesKbps)
            bitrates.append(kbps);
        return bitrates;
    }
    for (int version = 0; version < kLameVersions; ++version) {
        for (int rate = 0; rate < kLameRatesPerVersion; ++rate) {
            if (lame_get_samplerate(version, rate) != outputRateHz)
                continue;
            for (int index = 1; index < kLameBitrateIndexes; ++index) {
                if (const int kbps = lame_get_bitrate(version, index); kbps > 0)
                    bitrates.append(kbps);
            }
            return bitrates;
        }
    }
    return bitrates;
}

struct Mp3Encoder::Impl
{
    Mp3Encoder* q = nullptr;
    QString input;
    core::AtomicOutput* output = nullptr;
    QString prepareError = texts::kNothingPrepared;
    bool prepared = false;
    qint32 bitrate = 128000;
    int sampleRateHz = kFullSampleRateHz;
    int vbrQuality = -1;
    qint32 averageBitrate = 0;
    qint32 total = 1;
    bool lengthKnown = false; // the input's header tells its length: progress can count towards it
    std::atomic<qint64> framesRead{0};
    bool busy = false;
    QThread* worker = nullptr;
    std::atomic<bool> stopRequested{false};

    // What the settings ask of the next encode.
    Request request() const
    {
        Request asked;
        asked.kbps = bitrate / 1000;
        asked.outputRateHz = sampleRateHz;
        asked.vbrQuality = vbrQuality;
        asked.averageKbps = averageBitrate / 1000;
        return asked;
    }

    void postProgress(qint32 count)
    {
        QMetaObject::invokeMethod(
            q, [q = q, count] { emit q->progress(count); }, Qt::QueuedConnection);
    }

    void postEnded(bool ok, const QString& error)
    {
        QMetaObject::invokeMethod(
            q,
            [q = q, ok, error] {
                q->d->busy = false;
                emit q->ended(ok ? core::Result<>() : core::Result<>::failure(error));
            },
            Qt::QueuedConnection);
    }

    QString writeError(const QFileDevice& file) const
    {
        return texts::kCannotWrite.arg(output->target(), file.errorString());
    }

    // Encodes into output, which the caller names or drops after the end.
    void encode(const Request& request)
    {
        QString error;
        const bool ok = run(request, &error);
        if (ok)
            postProgress(total);
        postEnded(ok, error);
    }

    bool run(const Request& request, QString* error)
    {
        const int kbps = request.kbps;
        const bool cbr = request.vbrQuality < 0 && request.averageKbps <= 0;
        Handles h;
        SF_INFO info{};
        h.in = sf_open(core::fileNames::toBytes(input).constData(), SFM_READ, &info);
        if (!h.in || info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
            *error = texts::kNotAudio.arg(input);
            return false;
        }
        h.lame = lame_init();
        if (!h.lame) {
            *error = texts::kEncoderUnavailable;
            return false;
        }
        if (const QString problem = configure(h.lame, info, request); !problem.isEmpty()) {
            *error = problem;
            return false;
        }

        QFileDevice& file = output->device();
        if (!file.isOpen()) {
            const auto opened = output->open();
            if (!opened) {
                *error = texts::kCannotWrite.arg(output->target(), opened.reason());
                return false;
            }
        }
        // Where LAME's tag does not fit a frame of this bitrate, our own info frame goes first.
        const int outRate = lame_get_out_samplerate(h.lame);
        const int ownTagSize = !cbr || LameInfoFrame::fitsInStreamFrame(outRate, info.channels, kbps)
                                   ? 0
                                   : LameInfoFrame::frameSize(outRate, info.channels);
        if (ownTagSize > 0 && file.write(QByteArray(ownTagSize, '\0')) != ownTagSize) {
            *error = writeError(file);
            return false;
        }
        quint32 audioBytes = 0;
        quint16 musicCrc = 0;
        quint8 modeByte = 0;
        const auto writeAudio = [&](const unsigned char* data, int size) {
            if (size <= 0)
                return size == 0;
            if (audioBytes == 0 && size >= 4)
                modeByte = data[3];
            audioBytes += quint32(size);
            musicCrc = LameInfoFrame::crc16(reinterpret_cast<const char*>(data), size, musicCrc);
            return file.write(reinterpret_cast<const char*>(data), size) == size;
        };
        // LAME's worst case for one call is 1.25 bytes per sample it makes at the output rate,
        // plus 7200: when it raises the rate (an 8 kHz input to 22 kHz), fewer input frames a
        // call keep that within the buffer.
        const sf_count_t chunkFrames =
            std::clamp<sf_count_t>(kChunkFrames * info.samplerate / std::max(outRate, 1), 1, kChunkFrames);
        std::vector<float> pcm(size_t(kChunkFrames) * size_t(info.channels));
        std::vector<unsigned char> mp3(size_t(kChunkFrames) * 5 / 4 + 7200);
        sf_count_t done = 0;
        QElapsedTimer timer;
        timer.start();
        while (true) {
            if (stopRequested) {
                *error = texts::kEncodingStopped;
                return false;
            }
            const sf_count_t n = sf_readf_float(h.in, pcm.data(), chunkFrames);
            if (n <= 0) {
                if (sf_error(h.in) != SF_ERR_NO_ERROR) {
                    *error = texts::kCannotRead.arg(input, QString::fromLocal8Bit(sf_strerror(h.in)));
                    return false;
                }
                break;
            }
            const int bytes = info.channels == 2
                                  ? lame_encode_buffer_interleaved_ieee_float(h.lame, pcm.data(), int(n),
                                                                              mp3.data(), int(mp3.size()))
                                  : lame_encode_buffer_ieee_float(h.lame, pcm.data(), pcm.data(), int(n),
                                                                  mp3.data(), int(mp3.size()));
            if (bytes < 0) {
                *error = texts::kEncoderFailed.arg(bytes);
                return false;
            }
            if (!writeAudio(mp3.data(), bytes)) {
                *error = writeError(file);
                return false;
            }
            done += n;
            if (lengthKnown && timer.elapsed() >= kProgressIntervalMs) {
                timer.restart();
                postProgress(qint32(std::min<qint64>(done * 1000 / info.samplerate, total)));
            }
        }
        framesRead = done;
        const int tail = lame_encode_flush(h.lame, mp3.data(), int(mp3.size()));
        if (tail < 0 || !writeAudio(mp3.data(), tail)) {
            *error = writeError(file);
            return false;
        }
        // The info frame is known only now; it replaces the placeholder at the start.
        unsigned char tag[4096];
        const size_t tagSize = lame_get_lametag_frame(h.lame, tag, sizeof tag);
        QByteArray frame;
        if (ownTagSize > 0) {
            LameInfoFrame::Stream stream;
            stream.sampleRate = outRate;
            stream.channels = info.channels;
            stream.modeByte = modeByte;
            stream.bitrateKbps = kbps;
            stream.inputRate = info.samplerate;
            stream.lowpassHz = int(lame_get_lowpassfreq(h.lame));
            stream.quality = kQuality;
            stream.audioFrames = quint32(lame_get_frameNum(h.lame));
            stream.audioBytes = audioBytes;
            stream.encoderDelay = lame_get_encoder_delay(h.lame);
            stream.encoderPadding = lame_get_encoder_padding(h.lame);
            stream.musicCrc = musicCrc;
            frame = LameInfoFrame::build(stream);
        } else if (tagSize > 0 && tagSize <= sizeof tag) {
            frame = QByteArray(reinterpret_cast<const char*>(tag), int(tagSize));
        }
        if (!frame.isEmpty() && (!file.seek(0) || file.write(frame) != frame.size())) {
            *error = writeError(file);
            return false;
        }
        // The data goes to the disk here, on the worker, so that naming the file costs the
        // thread that names it next to nothing.
        if (const core::Result<> synced = output->sync(); !synced) {
            *error = texts::kCannotWrite.arg(output->target(), synced.reason());
            return false;
        }
        return true;
    }

    void stopWork()
    {
        if (worker) {
            stopRequested = true;
            worker->wait();
            delete worker;
            worker = nullptr;
        }
    }
};

Mp3Encoder::Mp3Encoder(QObject* parent) : Encoder(parent), d(new Impl)
{
    d->q = this;
}

Mp3Encoder::~Mp3Encoder()
{
    d->stopWork();
    delete d;
}

core::Result<PrepareFailure> Mp3Encoder::prepare(const QString& input, core::AtomicOutput* output)
{
    if (d->busy)
        return core::Result<PrepareFailure>::failure(PrepareFailure::Busy, texts::kBusy);
    d->stopWork();
    d->prepared = false;
    d->input = input;
    d->output = output;
    d->total = 1;
    d->framesRead = 0;

    const auto fail = [this](PrepareFailure code, const QString& reason) {
        d->prepareError = reason;
        return core::Result<PrepareFailure>::failure(code, reason);
    };
    if (!output)
        return fail(PrepareFailure::NotAudio, texts::kNothingPrepared);
    if (!core::files::factsOf(input).isFile)
        return fail(PrepareFailure::NotAudio, texts::kNotAFile.arg(input));
    SF_INFO info{};
    SNDFILE* sf = sf_open(core::fileNames::toBytes(input).constData(), SFM_READ, &info);
    if (!sf)
        return fail(PrepareFailure::NotAudio, texts::kNotAudio.arg(input));
    sf_close(sf);
    if (info.channels > 2)
        return fail(PrepareFailure::TooManyChannels, texts::kTooManyChannels.arg(input).arg(info.channels));
    if (info.channels < 1 || info.samplerate <= 0)
        return fail(PrepareFailure::NotAudio, texts::kNotAudio.arg(input));
    // The stream the settings ask for, checked as the encode will check it, before any work.
    const Handles check{nullptr, lame_init()};
    if (!check.lame)
        return fail(PrepareFailure::NotAudio, texts::kEncoderUnavailable);
    if (const QString problem = configure(check.lame, info, d->request()); !problem.isEmpty())
        return fail(PrepareFailure::NotAtRate, problem);
    // libsndfile gives SF_COUNT_MAX for a stream whose header does not tell its length (a FLAC
    // or Ogg file written as it came, through a pipe): it is known once the encode has read it.
    d->lengthKnown = info.frames >= 0 && info.frames < SF_COUNT_MAX / 1000;
    d->total = d->lengthKnown
                   ? qint32(std::clamp<qint64>(qint64(info.frames) * 1000 / info.samplerate, 1, INT32_MAX))
                   : 1;
    d->prepared = true;
    d->prepareError.clear();
    return {};
}

void Mp3Encoder::setBitrate(qint32 bitsPerSecond)
{
    d->bitrate = std::clamp(bitsPerSecond, kMinBitrate, kMaxBitrate);
}

void Mp3Encoder::setSampleRate(int hertz)
{
    d->sampleRateHz = hertz == kHalfSampleRateHz || hertz == kInputSampleRateHz ? hertz : kFullSampleRateHz;
}

void Mp3Encoder::setVbrQuality(int quality)
{
    d->vbrQuality = quality < 0 ? -1 : std::min(quality, kVbrQualityLeast);
}

void Mp3Encoder::setAverageBitrate(qint32 bitsPerSecond)
{
    d->averageBitrate = bitsPerSecond <= 0 ? 0 : std::clamp(bitsPerSecond, kMinBitrate, kMaxBitrate);
}

void Mp3Encoder::start()
{
    if (d->busy)
        return;
    d->busy = true;
    if (!d->prepared) {
        d->postEnded(false, d->prepareError);
        return;
    }
    d->stopWork();
    d->stopRequested = false;
    const Request request = d->request();
    d->worker = QThread::create([this, request] { d->encode(request); });
    d->worker->start();
}

qint32 Mp3Encoder::total() const
{
    return d->total;
}

qint64 Mp3Encoder::framesRead() const
{
    return d->framesRead;
}

void Mp3Encoder::stop()
{
    d->stopWork();
}

bool Mp3Encoder::isBusy() const
{
    return d->busy;
}

} // namespace tf::codec
