/*
 * Plays one WAV, WAVE_FORMAT_EXTENSIBLE or RF64 file through libsndfile. open() checks the file
 * and stores its handle, its format info and a downmix built from its channel map. play() seeks to
 * the saved frame position and starts PcmPlayback with a callback that reads float frames and
 * converts them to 16-bit output. halt() turns the frames heard so far into the saved position, so
 * stop() followed by play() continues where listening ended. The public methods forward to Impl.
 */
#include "codec/WaveAudioDevice.h"

#include "codec/CodecTexts.h"
#include "codec/PcmPlayback.h"
#include "codec/StereoDownmix.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <sndfile.h>

#include <vector>

namespace tf::codec {

struct WaveAudioDevice::Impl
{
    explicit Impl(platform::AudioOutputFactory outputs) : playback(std::move(outputs)) {}
    // Runs close(), so halt() stops a running playback before the handle its callback reads is
    // closed.
    ~Impl() { close(); }

    PcmPlayback playback;
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    // A one-channel placeholder until open() replaces it with the file's own channel count and
    // map.
    StereoDownmix downmix{1};
    std::vector<float> samples; // one chunk as the file holds it; used by the playback worker
    qint64 position = 0;        // frames, where the next play starts
    qint64 playStart = -1;      // frames, where the running playback started; -1 when none
    bool paused = false;

    bool isOpen() const { return sf != nullptr; }
    bool isPlaying() const { return playStart >= 0 && playback.isRunning() && !paused; }

    void halt()
    {
        if (playStart >= 0) {
            playback.stop();
            // heardFrames() is read after stop(), so the count is final. Example: playback started
            // at frame 44100 and 22050 frames were heard, so the position becomes 66150.
            position = playStart + playback.heardFrames();
            playStart = -1;
        }
        paused = false;
    }

    void close()
    {
        halt();
        if (sf)
            sf_close(sf);
        sf = nullptr;
        position = 0;
    }

    void play()
    {
        // A playback that is still running is resumed if paused and left alone otherwise. Only a
        // stopped or finished one goes through halt() and restarts from the saved position.
        if (playStart >= 0 && playback.isRunning()) {
            if (paused) {
                playback.resume();
                paused = false;
            }
            return;
        }
        halt();
        // A failed seek restarts the file from its first frame.
        if (sf_seek(sf, position, SEEK_SET) < 0)
            position = 0;
        playStart = position;
        // Every sample format is read as float (libsndfile scales integers to full scale, and
        // hands float files over as they are), then mixed down to what the output takes.
        playback.start(info.samplerate, downmix.outputChannels(),
                       [this](qint16* buffer, qint64 maxFrames, QString* error) -> qint64 {
                           // Frames are interleaved, so the buffer needs one float per channel per
                           // frame. Example: 1024 frames of a six-channel file take 6144 floats.
                           samples.resize(size_t(maxFrames) * size_t(info.channels));
                           const sf_count_t n = sf_readf_float(sf, samples.data(), maxFrames);
                           // A negative count, or zero frames with an error set, counts as a read
                           // failure: -1 with libsndfile's text. Zero frames without an error is
                           // the end of the file.
                           if (n < 0 || (n == 0 && sf_error(sf) != SF_ERR_NO_ERROR)) {
                               *error = QString::fromLocal8Bit(sf_strerror(sf));
                               return -1;
                           }
                           downmix.toInt16(samples.data(), n, buffer);
                           return n;
                       },
                       {}, {});
    }

    core::Result<> open(const QString& path)
    {
        close();
        // The path reaches sf_open as a C string, which would end at a NUL and name another file,
        // so such a path is refused here.
        if (path.contains(QChar(0)) || !core::files::factsOf(path).isFile)
            return core::Result<>::failure(texts::kNotAFile.arg(path));
        SF_INFO fileInfo{};
        SNDFILE* file = sf_open(core::fileNames::toBytes(path).constData(), SFM_READ, &fileInfo);
        if (!file)
            return core::Result<>::failure(texts::kNotWaveAudio.arg(path));
        const int major = fileInfo.format & SF_FORMAT_TYPEMASK;
        if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) ||
            fileInfo.channels < 1 || fileInfo.samplerate < 1 || fileInfo.frames < 0) {
            sf_close(file);
            return core::Result<>::failure(texts::kNotWaveAudio.arg(path));
        }
        std::vector<int> channelMap(size_t(fileInfo.channels));
        if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, channelMap.data(),
                       int(channelMap.size() * sizeof(int))) != SF_TRUE)
            channelMap.clear();
        // The members change only after every check has passed; close() already ran, so a failure
        // leaves nothing open.
        sf = file;
        info = fileInfo;
        downmix = StereoDownmix(fileInfo.channels, channelMap);
        return {};
    }
};

WaveAudioDevice::WaveAudioDevice(platform::AudioOutputFactory outputs)
    : d(std::make_unique<Impl>(std::move(outputs)))
{
}

WaveAudioDevice::~WaveAudioDevice() = default;

core::Result<> WaveAudioDevice::open(const QString& path)
{
    return d->open(path);
}

void WaveAudioDevice::play()
{
    if (d->isOpen())
        d->play();
}

void WaveAudioDevice::pause()
{
    if (d->isPlaying()) {
        d->playback.pause();
        d->paused = true;
    }
}

void WaveAudioDevice::stop()
{
    d->halt();
}

void WaveAudioDevice::close()
{
    d->close();
}

std::optional<qint64> WaveAudioDevice::lengthMs() const
{
    if (!d->isOpen())
        return std::nullopt;
    // The result is truncated. Example: 441000 frames at 44100 Hz give 10000 ms, and 44099 frames
    // give 999 ms.
    return qint64(d->info.frames) * 1000 / d->info.samplerate;
}

bool WaveAudioDevice::isOpen() const
{
    return d->isOpen();
}

bool WaveAudioDevice::isPlaying() const
{
    return d->isPlaying();
}

qint64 WaveAudioDevice::positionFrames() const
{
    // While a playback runs, the position moves with the frames heard; otherwise it is the saved
    // position.
    return d->playStart >= 0 ? d->playStart + d->playback.heardFrames() : d->position;
}

} // namespace tf::codec
