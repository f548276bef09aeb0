#pragma once

#include <QColor>
#include <QtGlobal>

namespace tf::widgets {

// Colours as 32-bit values 0x00BBGGRR; a value with the top bit set names a system colour by
// the index in its low byte (0x0E highlight text, 0x0F button face, 0x12 button text, ...).
QColor fromOleColor(quint32 value);

} // namespace tf::widgets
