#include "Mp3Fixture.h"

#include "TestFiles.h"

#include <lame/lame.h>

#include <cmath>
#include <vector>

namespace tf::test {

bool writeSineMp3(const QString& path, double seconds, int bitrateKbps, int sampleRate)
{
    lame_t lame = lame_init();
    if (!lame)
        return false;
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, bitrateKbps);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    const int frames = static_cast<int>(seconds * sampleRate);
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        pcm[static_cast<size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * frames + 7200 + 7200));
    int n =
        lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    const int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    if (m < 0)
        return false;
    return writeFile(path, QByteArray(reinterpret_cast<const char*>(out.data()), n + m));
}

} // namespace tf::test
