#include "codec/WaveAudioDevice.h"

#include "codec/PcmPlayback.h"
#include "codec/StereoDownmix.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sndfile.h>

#include <mutex>
#include <vector>

namespace tf::codec {

namespace {

struct Token
{
    QByteArray text;
    bool quoted = false;
};

// Splits at blanks; a double-quoted part is one token without its quotes, in which two
// double quotes in a row stand for one. False when a quote is left open or a quoted part
// runs into other characters.
bool tokenize(const QByteArray& command, QList<Token>* tokens)
{
    int i = 0;
    const int n = int(command.size());
    while (i < n) {
        const char c = command.at(i);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            while (true) {
                const int quote = int(command.indexOf('"', i));
                if (quote < 0)
                    return false;
                t.text += command.mid(i, quote - i);
                i = quote + 1;
                if (i < n && command.at(i) == '"') {
                    t.text += '"';
                    ++i;
                } else {
                    break;
                }
            }
            if (i < n && command.at(i) != ' ' && command.at(i) != '\t')
                return false;
        } else {
            int end = i;
            while (end < n && command.at(end) != ' ' && command.at(end) != '\t')
                ++end;
            t.text = command.mid(i, end - i);
            if (t.text.contains('"'))
                return false;
            i = end;
        }
        tokens->append(t);
    }
    return true;
}

bool is(const Token& t, const char* word)
{
    return !t.quoted && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Accepts an optional trailing "wait" and nothing else after the first `used` tokens.
bool onlyWaitAfter(const QList<Token>& tokens, int used)
{
    if (tokens.size() == used)
        return true;
    return tokens.size() == used + 1 && is(tokens.at(used), "wait");
}

} // namespace

struct WaveAudioDevice::Impl
{
    explicit Impl(platform::AudioOutputFactory outputs) : playback(std::move(outputs)) {}
    ~Impl() { close(); }

    PcmPlayback playback;
    QByteArray alias;
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    StereoDownmix downmix{1};
    std::vector<float> samples; // one chunk as the file holds it; used by the playback worker
    qint64 position = 0;        // frames, where the next play starts
    qint64 playStart = -1;      // frames, where the running playback started; -1 when none
    bool paused = false;

    bool open() const { return sf != nullptr; }
    bool names(const Token& t) const
    {
        return open() && !t.quoted && t.text.compare(alias, Qt::CaseInsensitive) == 0;
    }

    void halt()
    {
        if (playStart >= 0) {
            playback.stop();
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
        alias.clear();
        position = 0;
    }

    void play()
    {
        if (playStart >= 0 && playback.isRunning()) {
            if (paused) {
                playback.resume();
                paused = false;
            }
            return;
        }
        halt();
        if (sf_seek(sf, position, SEEK_SET) < 0)
            position = 0;
        playStart = position;
        // Every sample format is read as float (libsndfile scales integers to full scale, and
        // hands float files over as they are), then mixed down to what the output takes.
        playback.start(
            info.samplerate, downmix.outputChannels(),
            [this](qint16* buffer, qint64 maxFrames, QString* error) -> qint64 {
                samples.resize(size_t(maxFrames) * size_t(info.channels));
                const sf_count_t n = sf_readf_float(sf, samples.data(), maxFrames);
                if (n < 0 || (n == 0 && sf_error(sf) != SF_ERR_NO_ERROR)) {
                    *error = QString::fromLocal8Bit(sf_strerror(sf));
                    return -1;
                }
                downmix.toInt16(samples.data(), n, buffer);
                return n;
            },
            {}, {});
    }

    quint32 lengthReply(QByteArray* reply, int replyLength) const
    {
        const qint64 ms = info.samplerate > 0 ? qint64(info.frames) * 1000 / info.samplerate : 0;
        if (reply && replyLength > 0) {
            QByteArray digits = QByteArray::number(ms).left(replyLength - 1);
            digits.append('\0');
            if (reply->size() < digits.size())
                reply->resize(digits.size());
            std::copy(digits.begin(), digits.end(), reply->begin());
        }
        return 0;
    }

    quint32 openFile(const QList<Token>& t)
    {
        using namespace WaveDeviceError;
        if (t.size() < 2)
            return kMissingParameter;
        if (!t.at(1).quoted)
            return kBadPath;
        QByteArray newAlias;
        bool typed = false;
        int i = 2;
        for (; i < t.size(); ++i) {
            if (is(t.at(i), "type") && !typed && i + 1 < t.size()) {
                if (!is(t.at(i + 1), "waveaudio"))
                    return kBadType;
                typed = true;
                ++i;
            } else if (is(t.at(i), "alias") && newAlias.isEmpty() && i + 1 < t.size() &&
                       !t.at(i + 1).quoted && !t.at(i + 1).text.isEmpty()) {
                newAlias = t.at(i + 1).text;
                ++i;
            } else if (is(t.at(i), "wait") && i == t.size() - 1) {
                break;
            } else {
                return kBadKeyword;
            }
        }
        if (newAlias.isEmpty())
            return kMissingParameter;
        if (open())
            return kAliasInUse;

        const QString path = QFile::decodeName(t.at(1).text);
        if (t.at(1).text.contains('\0') || !QFileInfo(path).isFile())
            return kCannotOpen;
        SF_INFO fileInfo{};
        SNDFILE* file = sf_open(t.at(1).text.constData(), SFM_READ, &fileInfo);
        if (!file)
            return kCannotOpen;
        const int major = fileInfo.format & SF_FORMAT_TYPEMASK;
        if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) ||
            fileInfo.channels < 1 || fileInfo.samplerate < 1 || fileInfo.frames < 0) {
            sf_close(file);
            return kCannotOpen;
        }
        std::vector<int> channelMap(size_t(fileInfo.channels));
        if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, channelMap.data(),
                       int(channelMap.size() * sizeof(int))) != SF_TRUE)
            channelMap.clear();
        sf = file;
        info = fileInfo;
        downmix = StereoDownmix(fileInfo.channels, channelMap);
        alias = newAlias;
        position = 0;
        playStart = -1;
        paused = false;
        return 0;
    }
};

WaveAudioDevice::WaveAudioDevice(platform::AudioOutputFactory outputs)
    : d(std::make_unique<Impl>(std::move(outputs)))
{
}

WaveAudioDevice::~WaveAudioDevice() = default;

quint32 WaveAudioDevice::sendString(const QByteArray& command, QByteArray* reply, int replyLength)
{
    using namespace WaveDeviceError;
    QList<Token> t;
    if (!tokenize(command, &t))
        return kBadPath;
    if (t.isEmpty() || t.at(0).quoted)
        return kUnknownCommand;
    const Token& verb = t.at(0);

    if (is(verb, "open"))
        return d->openFile(t);

    const bool known =
        is(verb, "close") || is(verb, "play") || is(verb, "pause") || is(verb, "stop") || is(verb, "status");
    if (!known)
        return kUnknownCommand;
    if (t.size() < 2)
        return kMissingParameter;
    if (!d->names(t.at(1)))
        return kNotOpen;

    if (is(verb, "status")) {
        if (t.size() < 3)
            return kMissingParameter;
        if (!is(t.at(2), "length") || !onlyWaitAfter(t, 3))
            return kBadKeyword;
        return d->lengthReply(reply, replyLength);
    }
    if (is(verb, "play")) {
        // Playing with "wait" would hold the caller for the whole file; not offered.
        if (t.size() != 2)
            return kBadKeyword;
        d->play();
        return 0;
    }
    if (!onlyWaitAfter(t, 2))
        return kBadKeyword;
    if (is(verb, "pause")) {
        if (d->playStart >= 0 && d->playback.isRunning() && !d->paused) {
            d->playback.pause();
            d->paused = true;
        }
    } else if (is(verb, "stop")) {
        d->halt();
    } else {
        d->close();
    }
    return 0;
}

bool WaveAudioDevice::isOpen() const
{
    return d->open();
}

bool WaveAudioDevice::isPlaying() const
{
    return d->playStart >= 0 && d->playback.isRunning() && !d->paused;
}

qint64 WaveAudioDevice::positionFrames() const
{
    return d->playStart >= 0 ? d->playStart + d->playback.heardFrames() : d->position;
}

} // namespace tf::codec
