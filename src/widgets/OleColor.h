#pragma once

#include <QColor>
#include <QtGlobal>

namespace tf::widgets {

// Colours as 32-bit values 0x00BBGGRR; a value with the top bit set names a system colour by
// the index in its low byte (0x0E highlight text, 0x0F button face, 0x12 button text, ...).
QColor fromOleColor(quint32 value);
// The 0x00BBGGRR value of an RGB colour.
quint32 toOleColor(const QColor& colour);

// The system colours that the controls take by default.
inline constexpr quint32 kOleHighlightText = 0x8000000E;
inline constexpr quint32 kOleButtonFace = 0x8000000F;
inline constexpr quint32 kOleButtonText = 0x80000012;

} // namespace tf::widgets
