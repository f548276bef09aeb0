/*
 * Creates libmpg123 handles that accept only the given encoding: at one rate and channel layout
 * when rate is positive, otherwise at every rate the library lists, in mono or stereo; the deleter
 * closes a handle before deleting it.
 */
#include "codec/Mpg123Handle.h"

#include "codec/Mp3Player.h"

#include <mpg123.h>

namespace tf::codec {

void Mpg123Handle::Deleter::operator()(mpg123_handle_struct* mh) const
{
    mpg123_close(mh);
    mpg123_delete(mh);
}

Mpg123Handle::Pointer Mpg123Handle::make(int encoding, long rate, int channels)
{
    // Needed by libmpg123 before 1.27, harmless after.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return nullptr;
    int err = MPG123_OK;
    Pointer mh(mpg123_new(nullptr, &err));
    if (!mh)
        return mh;
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
    // The same limit that frame counting uses, so both reach the same frame count.
    mpg123_param(mh.get(), MPG123_RESYNC_LIMIT, Mp3Player::kResyncLimitBytes, 0.);
    // Clears every format, so only those added below are accepted.
    mpg123_format_none(mh.get());
    if (rate > 0) {
        mpg123_format(mh.get(), rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, encoding);
        return mh;
    }
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, encoding);
    return mh;
}

} // namespace tf::codec
