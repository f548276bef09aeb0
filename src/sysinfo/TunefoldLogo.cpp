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
    p.drawRect(QRectF(1, 1, 80, 89));

    // Staff: five lines 6 px apart.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(6, 14.5 + 6 * i), QPointF(76, 14.5 + 6 * i));

    // A quaver whose head sits in the third space, stem up, flag to the right.
    const QColor ink(0, 0, 128);
    p.save();
    p.translate(34, 35.5);
    p.rotate(-20);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(-5.5, -3.8, 11, 7.6));
    p.restore();
    p.setPen(QPen(ink, 1.6));
    p.drawLine(QPointF(39, 34), QPointF(39, 6));
    QPainterPath flag(QPointF(39, 6));
    flag.cubicTo(QPointF(41, 13), QPointF(51, 15), QPointF(47, 26));
    flag.cubicTo(QPointF(49, 17), QPointF(42, 15), QPointF(39, 13));
    p.setBrush(ink);
    p.drawPath(flag);

    // Treble-clef stand-in: a bold "G" curl at the staff's left end.
    QFont clef(QStringLiteral("Arial"));
    clef.setPixelSize(26);
    clef.setBold(true);
    p.setFont(clef);
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRectF(5, 8, 20, 34), Qt::AlignCenter, QStringLiteral("\u266B"));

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
