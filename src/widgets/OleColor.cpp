/*
 * Turns 0x00BBGGRR colour values into QColor and back; a value with the top bit set reads a role
 * of the application palette at call time instead of its colour bits.
 */
#include "widgets/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace tf::widgets {

QColor fromOleColor(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette p = QGuiApplication::palette();
        // Only the low byte picks the palette role; an index not listed here gives WindowText.
        switch (value & 0xFFu) {
        case 0x05:
            return p.color(QPalette::Base);
        case 0x08:
            return p.color(QPalette::Text);
        case 0x0D:
            return p.color(QPalette::Highlight);
        case 0x0E:
            return p.color(QPalette::HighlightedText);
        case 0x0F:
            return p.color(QPalette::Button);
        case 0x12:
            return p.color(QPalette::ButtonText);
        default:
            return p.color(QPalette::WindowText);
        }
    }
    // Red is the low byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

quint32 toOleColor(const QColor& colour)
{
    // Alpha is dropped and the top bit is never set, so the result reads back as the same RGB
    // colour.
    return static_cast<quint32>(colour.red()) | static_cast<quint32>(colour.green()) << 8 |
           static_cast<quint32>(colour.blue()) << 16;
}

} // namespace tf::widgets
