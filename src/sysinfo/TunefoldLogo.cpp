/*
 * Paints the About window's logo into a new 82 × 91 image at every call: an ivory ground, a navy
 * frame, a five-line staff with two notes, and two lines of bold text. Every shape has fixed
 * coordinates, so a change of image size needs each of them moved.
 */
#include "sysinfo/TunefoldLogo.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace tf::sysinfo {

QImage tunefoldLogo()
{
    QImage image(82, 91, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(0, 0, 128), 2));
    // A 2 px pen is centred on the rectangle's edges, so a frame from 1 to 81 by 1 to 90 covers
    // exactly 0 to 82 by 0 to 91, the whole image border.
    p.drawRect(QRectF(1, 1, 80, 89));

    // Staff: five lines 6 px apart.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // The half-pixel offsets put each 1 px line on a pixel row's centre so antialiasing keeps it
    // sharp: the lines lie at 14.5, 20.5, 26.5, 32.5 and 38.5.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(6, 14.5 + 6 * i), QPointF(76, 14.5 + 6 * i));

    // A crotchet on the fourth line and a quaver in the second space, stems up.
    const QColor ink(0, 0, 128);
    // save and restore keep the translation, the rotation and the pen and brush changes from
    // leaking into the drawing that follows.
    auto head = [&p, &ink](QPointF centre) {
        p.save();
        p.translate(centre);
        p.rotate(-20);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(-5.5, -3.8, 11, 7.6));
        p.restore();
    };
    head({20, 20.5});
    head({42, 29.5});
    p.setPen(QPen(ink, 1.6));
    // Each stem stands at the head's centre x plus 5, on its right side, and rises to y 4.
    p.drawLine(QPointF(25, 19), QPointF(25, 4));
    p.drawLine(QPointF(47, 28), QPointF(47, 4));
    // Two curves, out and back, close the flag into one filled shape that hangs from the top of
    // the second stem.
    QPainterPath flag(QPointF(47, 4));
    flag.cubicTo(QPointF(49, 11), QPointF(59, 13), QPointF(55, 24));
    flag.cubicTo(QPointF(57, 15), QPointF(50, 13), QPointF(47, 11));
    p.setBrush(ink);
    p.drawPath(flag);

    // Qt substitutes another font when Arial is not installed, so the text's width may vary; the
    // 78 px wide boxes keep it centred either way.
    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(12);
    name.setBold(true);
    p.setFont(name);
    p.setPen(ink);
    p.drawText(QRectF(2, 52, 78, 16), Qt::AlignCenter, QStringLiteral("Kaltun"));
    p.drawText(QRectF(2, 68, 78, 16), Qt::AlignCenter, QStringLiteral("Tunefold"));
    return image;
}

} // namespace tf::sysinfo
