/*
 * Draws the toolbar button pictures at run time on a 24 x 24 RGB32 image filled with the face
 * colour. drawIcon() picks an icon's strokes by a switch, and two of the icons share the page()
 * and curvedArrow() helpers. image() draws the icon, shifted one pixel for the pressed look, then
 * adds the one-pixel bevel for the raised or pressed look.
 */
#include "windows/main/ToolbarPictures.h"

#include "widgets/ClassicLook.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::windows {

namespace {

// The face and its light and shadow edges; the remove and help pictures keep to the 16
// standard colours.
using namespace widgets::colours;
// The Normal look draws no edge, so its icon sits straight on this fill. The bevel uses only the
// light and shadow colours.
constexpr QColor kFace = kSilver;
constexpr QColor kLight = kWhite;
constexpr QColor kShadow = kGrey;

// Outlines a sheet whose top-right corner is cut 4 units on each side and filled light. For the
// blank page, r.right() is 17.5, so the cut runs from (13.5, 3.5) to (17.5, 7.5).
void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kLight);
    p.drawPath(path);
    // These two lines draw the folded corner as a small square inside the cut.
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// Draws the arrow pointing left. For the right arrow, translate(24) followed by scale(-1) maps x
// to 24 - x, so the tip at x = 3 lands at 21. save() and restore() keep that mirroring out of the
// caller's drawing.
void curvedArrow(QPainter& p, bool left)
{
    p.save();
    if (!left) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    const QColor arrow(0, 0, 160);
    p.setPen(QPen(arrow, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // The arc starts at (8, 9), where the head's base at x = 9 spans y 3.5 to 14.5 around it, and
    // curves down to (14, 20).
    arc.moveTo(8, 9);
    arc.cubicTo(QPointF(15, 9), QPointF(19, 11), QPointF(19, 16));
    arc.cubicTo(QPointF(19, 19), QPointF(17, 20), QPointF(14, 20));
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(9, 3.5), QPointF(9, 14.5)}));
    p.restore();
}

void drawIcon(QPainter& p, ToolbarPictures::Icon icon)
{
    using Icon = ToolbarPictures::Icon;
    // With antialiasing off, one-pixel pens on half-unit coordinates such as 6.5 cover whole
    // pixels and stay sharp. The magnifier and the arrows switch it on only for their curves.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (icon) {
    case Icon::BlankPage:
        page(p, QRectF(6.5, 3.5, 11, 16));
        break;
    case Icon::OpenFolder: {
        p.setPen(QPen(kBlack, 1));
        p.setBrush(QColor(255, 255, 128));
        p.drawRect(QRectF(3.5, 9.5, 13, 10));
        p.setBrush(QColor(192, 160, 0));
        p.drawPolygon(
            QPolygonF({QPointF(5.5, 12.5), QPointF(19.5, 12.5), QPointF(16.5, 19.5), QPointF(3.5, 19.5)}));
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(QPointF(12, 7), QPointF(18, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygonF({QPointF(20.5, 2.5), QPointF(16, 2), QPointF(18.5, 7)}));
        break;
    }
    case Icon::Floppy:
        p.setPen(QPen(kBlack, 1));
        p.setBrush(kNavy);
        p.drawRect(QRectF(4.5, 4.5, 15, 15));
        p.setBrush(kLight);
        p.drawRect(QRectF(7.5, 4.5, 9, 6));
        p.setBrush(kShadow);
        p.drawRect(QRectF(8.5, 14.5, 7, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlack);
        p.drawRect(QRectF(13, 15, 2, 3));
        break;
    case Icon::Briefcase:
        page(p, QRectF(9.5, 2.5, 9, 11));
        p.setPen(QPen(kBlack, 1));
        p.setBrush(QColor(128, 64, 0));
        p.drawRect(QRectF(3.5, 10.5, 17, 10));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 8.5, 5, 2));
        p.setPen(QPen(QColor(255, 192, 0), 1));
        p.drawLine(QPointF(4, 14.5), QPointF(20, 14.5));
        break;
    case Icon::BlueCross:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(6, 6), QPointF(17, 17));
        p.drawLine(QPointF(17, 6), QPointF(6, 17));
        p.setPen(QPen(kNavy, 1));
        p.drawLine(QPointF(8, 18.5), QPointF(18.5, 8));
        break;
    case Icon::Magnifier:
        page(p, QRectF(4.5, 2.5, 11, 16));
        // The page is drawn sharp first, so only the lens and the handle are smoothed.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kBlack, 1.5));
        p.setBrush(QColor(160, 224, 255));
        p.drawEllipse(QPointF(14, 13), 4.5, 4.5);
        p.setPen(QPen(QColor(96, 64, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17.5, 16.5), QPointF(21, 20));
        break;
    case Icon::QuestionMark: {
        QPainterPath path;
        // The glyph is drawn as a path on the baseline at (6, 20), so it can be outlined in olive
        // and filled in yellow.
        path.addText(QPointF(6, 20), widgets::arialPixels(21, widgets::FontWeight::Bold),
                     QStringLiteral("?"));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(kOlive, 1));
        p.setBrush(kYellow);
        p.drawPath(path);
        break;
    }
    case Icon::ArrowLeft:
        p.setRenderHint(QPainter::Antialiasing, true);
        curvedArrow(p, true);
        break;
    case Icon::ArrowRight:
        p.setRenderHint(QPainter::Antialiasing, true);
        curvedArrow(p, false);
        break;
    }
}

} // namespace

// The icon is drawn inside save() and restore(), so the pressed look's shift by one pixel does not
// move the bevel drawn afterwards.
QImage ToolbarPictures::image(Icon icon, Look look)
{
    QImage img(kSize, kSize, QImage::Format_RGB32);
    img.fill(kFace);
    QPainter p(&img);
    p.save();
    if (look == Look::Pressed)
        p.translate(1, 1);
    drawIcon(p, icon);
    p.restore();
    // The bottom and right edges are drawn first, so the top-left colour wins at the two shared
    // corner pixels, (23, 0) and (0, 23).
    if (look != Look::Normal) {
        const QColor topLeft = look == Look::Raised ? kLight : kShadow;
        const QColor bottomRight = look == Look::Raised ? kShadow : kLight;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(bottomRight);
        p.drawLine(0, kSize - 1, kSize - 1, kSize - 1);
        p.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
        p.setPen(topLeft);
        p.drawLine(0, 0, kSize - 1, 0);
        p.drawLine(0, 0, 0, kSize - 1);
    }
    return img;
}

} // namespace tf::windows
