#pragma once

#include <QString>
#include <QtGlobal>

namespace tf::codec {

// "E / T": the whole seconds played or converted of a file and the whole seconds in it, as
// the status band shows a playback's and a decoding's progress.
QString secondsText(qint64 elapsedMs, qint64 lengthMs);

} // namespace tf::codec
