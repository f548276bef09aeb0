/*
 * Reads an MP3 file's sample rate, first-frame bitrate, exact per-channel sample count and samples
 * per frame with libmpg123, without decoding any audio. Each call opens a fresh handle, which the
 * deleter closes and frees on every return path. A length frame that describes the whole file
 * gives the count directly; only without one are all frame headers scanned, so mpg123_length is
 * exact either way.
 */
#include "codec/Mp3Facts.h"

#include "codec/LengthFrame.h"
#include "codec/Mp3Player.h"
#include "core/FileNameBytes.h"

#include <mpg123.h>

#include <memory>

namespace tf::codec {

namespace {

struct Mpg123Deleter
{
    void operator()(mpg123_handle* h) const
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

using Read = core::Result<core::Failure, Mp3Facts>;

} // namespace

Read Mp3Facts::read(const QString& path)
{
    // The library is initialised once per process on the first call; a failed start is remembered,
    // and every later call fails the same way.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return Read::failure(QStringLiteral("the MPEG library cannot start"));
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> h(mpg123_new(nullptr, &err));
    if (!h)
        return Read::failure(QStringLiteral("the MPEG library cannot start"));
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Uses the player's limit on bytes searched for the next frame header.
    mpg123_param(h.get(), MPG123_RESYNC_LIMIT, Mp3Player::kResyncLimitBytes, 0);
    if (mpg123_open(h.get(), core::fileNames::toBytes(path).constData()) != MPG123_OK)
        return Read::failure(QStringLiteral("cannot be opened"));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK)
        return Read::failure(QStringLiteral("holds no MPEG audio"));
    mpg123_frameinfo info{};
    if (mpg123_info(h.get(), &info) != MPG123_OK)
        return Read::failure(QStringLiteral("has no readable frame header"));
    Mp3Facts facts;
    // Without a length frame the count is only estimated from the file size; the scan walks
    // the frame headers (no decoding) to make it exact.
    facts.gapless = lengthFrameDescribesFile(path, false);
    if (!facts.gapless && mpg123_scan(h.get()) != MPG123_OK)
        return Read::failure(QStringLiteral("cannot be scanned"));
    // A negative length means libmpg123 could not settle the count even after the scan.
    const off_t samples = mpg123_length(h.get());
    if (samples < 0)
        return Read::failure(QStringLiteral("has no known length"));
    facts.rate = info.rate;
    facts.bitrateKbps = info.bitrate;
    facts.samples = static_cast<qint64>(samples);
    facts.samplesPerFrame = mpg123_spf(h.get());
    return Read::success(facts);
}

} // namespace tf::codec
