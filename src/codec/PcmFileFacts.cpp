/*
 * Opens the file with libsndfile only for its header, closes it at once and copies out the frame
 * count, rate and container kind; no samples are read.
 */
#include "codec/PcmFileFacts.h"

#include "core/FileNameBytes.h"

#include <sndfile.h>

namespace tf::codec {

core::Result<core::Failure, PcmFileFacts> PcmFileFacts::read(const QString& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(core::fileNames::toBytes(path).constData(), SFM_READ, &info);
    if (!f)
        return core::Result<core::Failure, PcmFileFacts>::failure(QStringLiteral("cannot be read as audio"));
    sf_close(f);
    // The mask keeps the container type and drops the sample encoding.
    const int type = info.format & SF_FORMAT_TYPEMASK;
    PcmFileFacts facts;
    facts.frames = static_cast<qint64>(info.frames);
    facts.rate = info.samplerate;
    facts.isWav = type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
    return core::Result<core::Failure, PcmFileFacts>::success(facts);
}

} // namespace tf::codec
