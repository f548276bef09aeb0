#pragma once

#include <memory>

struct mpg123_handle_struct;

namespace tf::codec {

// A libmpg123 handle as the program's decoders make it: quiet, giving up after the player's
// resync limit of junk between frames, its output in one encoding: in the rate and channels
// given only (frames of another format converted to them), or, with rate 0, in any.
class Mpg123Handle
{
public:
    struct Deleter
    {
        void operator()(mpg123_handle_struct* mh) const;
    };
    using Pointer = std::unique_ptr<mpg123_handle_struct, Deleter>;

    // nullptr when libmpg123 cannot make one. encoding: an MPG123_ENC_* value.
    static Pointer make(int encoding, long rate = 0, int channels = 0);
};

} // namespace tf::codec
