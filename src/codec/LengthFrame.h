#pragma once

#include <QString>

namespace tf::codec {

// True when the first MPEG frame of the file (after any ID3v2 tag) is a Xing, Info or VBRI
// frame that describes the file's whole stream: the byte count it gives is what the file
// holds, give or take a tail tag or a little junk (not a second stream). libmpg123 then takes
// the exact frame and sample counts from it, and the frame scan can be skipped. A length frame
// without a byte count counts only when requireByteCount is false.
bool lengthFrameDescribesFile(const QString& path, bool requireByteCount);

} // namespace tf::codec
