#pragma once

#include "codec/MpegAudioHeader.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::codec {

// What a length frame (Xing, Info or VBRI) at the start of the audio says of the stream.
struct LengthFrameFacts
{
    enum class Kind
    {
        None,
        Xing, // LAME's and others' frame for a VBR or ABR stream
        Info, // the same for a CBR stream
        Vbri,
    };

    Kind kind = Kind::None;
    qint64 frames = -1; // the audio frames it counts; -1 when it gives no count
    // A LAME-style extension after the Xing fields: the encoder delay and padding in samples and
    // LAME's VBR method; nullopt without one.
    std::optional<int> delay;
    std::optional<int> padding;
    std::optional<int> lameMethod;

    // What 'frame', the bytes of a file's first MPEG frame (h its header), says when it is a
    // length frame; Kind::None when it is audio. A free-format frame may be given with bytes of
    // the next frame after it: the fields end where the frame's own bytes do.
    static LengthFrameFacts of(const QByteArray& frame, const MpegAudioHeader& h);
    // The length frame of the file at path, whose audio starts with the frame 'first'
    // (findFirstMpegFrame()).
    static LengthFrameFacts read(const QString& path, const MpegAudioHeader& first);
};

} // namespace tf::codec
