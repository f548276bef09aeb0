/*
 * Paints the logo afresh into a new off-screen image on each call: an ivory background, a navy
 * border, the program picture in a 56-pixel square at the top and two centred bold lines of text
 * beneath it.
 */
#include "windows/sysinfo/TunefoldLogo.h"

#include "widgets/ClassicLook.h"
#include "windows/picture/ProgramPicture.h"

#include <QPainter>

namespace tf::windows {

QImage tunefoldLogo()
{
    QImage image(82, 91, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(widgets::colours::kNavy, 2));
    // The 2-pixel pen is centred on the rectangle's edge, so the border covers pixels 0 to 81
    // across and 0 to 90 down, the whole rim of the image.
    p.drawRect(QRectF(1, 1, 80, 89));

    ProgramPicture::paint(p, QRectF(13, 3, 56, 56));

    p.setFont(widgets::arialPixels(12, widgets::FontWeight::Bold));
    p.setPen(widgets::colours::kNavy);
    p.drawText(QRectF(2, 59, 78, 15), Qt::AlignCenter, QStringLiteral("Kaltun"));
    p.drawText(QRectF(2, 73, 78, 15), Qt::AlignCenter, QStringLiteral("Tunefold"));
    return image;
}

} // namespace tf::windows
