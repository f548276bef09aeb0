#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

// The look the windows share: places and sizes in twips, the named colours, the Arial fonts.
namespace tf::widgets {

// The windows are laid out in twips: 15 twips make one pixel.
namespace twips {

inline constexpr int kPerPixel = 15;

// Twips to pixels, to the nearest whole pixel (a twips count is never half a pixel).
constexpr int px(int twips)
{
    return twips >= 0 ? (twips + kPerPixel / 2) / kPerPixel : -((-twips + kPerPixel / 2) / kPerPixel);
}

constexpr QPoint point(int left, int top)
{
    return {px(left), px(top)};
}

constexpr QSize size(int width, int height)
{
    return {px(width), px(height)};
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return {point(left, top), size(width, height)};
}

} // namespace twips

// The colours of the standard 16-colour palette that the windows use.
namespace colours {

inline constexpr QColor kBlack{0, 0, 0};
inline constexpr QColor kNavy{0, 0, 128};
inline constexpr QColor kBlue{0, 0, 255};
inline constexpr QColor kOlive{128, 128, 0};
inline constexpr QColor kYellow{255, 255, 0};
inline constexpr QColor kGrey{128, 128, 128};   // the shadow of a raised edge
inline constexpr QColor kSilver{192, 192, 192}; // the face of the windows and their buttons
inline constexpr QColor kWhite{255, 255, 255};  // the light of a raised edge

} // namespace colours

enum class FontWeight
{
    Normal,
    Bold
};

// Arial at a size in points, as the windows' design gives it (8.25, 9, 9.75, ...).
QFont arial(qreal points, FontWeight weight = FontWeight::Normal);
// Arial at a size in pixels, for pictures drawn at a fixed size whatever the screen's resolution.
QFont arialPixels(int pixels, FontWeight weight = FontWeight::Normal);

} // namespace tf::widgets
