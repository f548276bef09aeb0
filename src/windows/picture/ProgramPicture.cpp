/*
 * Paints the program picture at the top-left of a square whose side s is the smaller of the
 * rectangle's sides. Every measure is derived from s and rounded so that lines and the stem fall
 * on whole pixels. image() paints onto a transparent image of the given size, and icon() adds one
 * such image for each of kIconSizes.
 */
#include "windows/picture/ProgramPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tf::windows {

namespace {
const QColor kTileTop(40, 40, 176);
const QColor kTileBottom(0, 0, 128);
const QColor kStaff(200, 215, 255);
const QColor kNote(255, 220, 40);
} // namespace

void ProgramPicture::paint(QPainter& painter, const QRectF& square)
{
    const double s = std::min(square.width(), square.height());
    const double x0 = square.left();
    const double y0 = square.top();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The tile, with a margin that grows with the size.
    const double margin = std::floor(s / 16);
    // At s = 32, the margin is floor(2) = 2, so the tile is 28 x 28 at (2, 2), with corner radius
    // 5.76.
    const QRectF tile(x0 + margin, y0 + margin, s - 2 * margin, s - 2 * margin);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, kTileTop);
    shade.setColorAt(1, kTileBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(tile, s * 0.18, s * 0.18);

    // The staff: five lines on whole pixels, at least one pixel apart.
    const double lineWidth = std::max(1.0, std::round(s / 40));
    const double lineOffset = std::fmod(lineWidth, 2.0) / 2; // odd widths: centre on a pixel's middle
    // At s = 32, lineWidth is 1 and lineOffset is 0.5, and spacing is 4, so the lines lie at y
    // 10.5, 14.5, 18.5, 22.5 and 26.5.
    const double spacing = std::max(2.0, std::round(s * 0.125));
    // The four spacings are centred in s, then the staff is moved down by 6% of s. At s = 32 this
    // is round(9.92) = 10.
    const double staffTop = std::round(y0 + (s - 4 * spacing) / 2 + s * 0.06);
    const double staffLeft = std::round(x0 + margin + s * 0.08);
    const double staffRight = std::round(x0 + s - margin - s * 0.08);
    painter.setPen(QPen(kStaff, lineWidth, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 5; ++i) {
        const double y = staffTop + i * spacing + lineOffset;
        painter.drawLine(QPointF(staffLeft, y), QPointF(staffRight, y));
    }

    // A quaver: its head in the third space, its stem up to a space above the staff, a flag.
    const double headWidth = std::max(1.6 * spacing, 4.0);
    const double headHeight = std::max(1.15 * spacing, 2.6);
    // The offset of 2.5 spacings puts the head between the third and fourth lines. At s = 32, the
    // head is at (12.8, 20.5) and measures 6.4 x 4.6.
    const QPointF head(x0 + s * 0.40, staffTop + 2.5 * spacing + lineOffset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNote);
    painter.save();
    painter.translate(head);
    painter.rotate(-20);
    painter.drawEllipse(QRectF(-headWidth / 2, -headHeight / 2, headWidth, headHeight));
    painter.restore();

    const double stemWidth = std::max(1.0, std::round(s / 22));
    // The stem's right side is rounded to a whole pixel near the right edge of the head. At s = 32
    // this gives round(15.808) = 16, so the stem spans x 15 to 16 and y 6 to 20.5.
    const double stemRight = std::round(head.x() + headWidth * 0.47);
    const double stemTop = staffTop - spacing;
    painter.drawRect(QRectF(stemRight - stemWidth, stemTop, stemWidth, head.y() - stemTop));

    const double flagWidth = std::max(1.1 * spacing, 3.0);
    // The flag starts at the middle of the stem top and curves out to the right, down to 3
    // spacings below the top. It then returns along a second curve and meets the stem again 1.5
    // spacings below the top.
    QPainterPath flag(QPointF(stemRight - stemWidth / 2, stemTop));
    flag.cubicTo(QPointF(stemRight, stemTop + 0.9 * spacing),
                 QPointF(stemRight + flagWidth * 1.2, stemTop + 1.3 * spacing),
                 QPointF(stemRight + flagWidth * 0.8, stemTop + 3.0 * spacing));
    flag.cubicTo(QPointF(stemRight + flagWidth * 0.9, stemTop + 2.0 * spacing),
                 QPointF(stemRight + flagWidth * 0.3, stemTop + 1.7 * spacing),
                 QPointF(stemRight, stemTop + 1.5 * spacing));
    flag.lineTo(stemRight - stemWidth / 2, stemTop + 1.5 * spacing);
    flag.closeSubpath();
    painter.drawPath(flag);

    painter.restore();
}

QImage ProgramPicture::image(int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(0, 0, size, size));
    return picture;
}

QIcon ProgramPicture::icon()
{
    QIcon programIcon;
    for (int size : kIconSizes)
        programIcon.addPixmap(QPixmap::fromImage(image(size)));
    return programIcon;
}

} // namespace tf::windows
