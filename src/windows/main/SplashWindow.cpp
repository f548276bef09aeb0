/*
 * Builds a frameless splash widget that is fixed in size, centred on the primary screen's
 * available area and cut to the rounded shape from windowRegion. paintEvent then draws a
 * top-to-bottom gradient, the program picture, the product name with a drop shadow, the version
 * line and a tagline.
 */
#include "windows/main/SplashWindow.h"

#include "core/ProgramIdentity.h"
#include "widgets/ClassicLook.h"
#include "widgets/FixedWindowSize.h"
#include "windows/picture/ProgramPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tf::windows {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Logo"));
    // The splash has no caption: it is named by what it shows (and by what the window system
    // calls it), not by the main window's caption.
    setAccessibleName(core::kProductName);
    setFixedSize(widgets::twips::size(7395, 4485));
    new widgets::FixedWindowSize(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, widgets::colours::kWhite);
    setPalette(p);
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setMask(windowRegion());
}

QRegion SplashWindow::windowRegion()
{
    // Two crossing rectangles cover all but the corners: (25,0) sized 444 x 300 and (0,25) sized
    // 494 x 250. Each corner is then filled by a 50 x 50 ellipse, so the corners show a 25-pixel
    // radius.
    constexpr int w = 494, h = 300, e = 50, r = e / 2;
    QRegion region(r, 0, w - e, h);
    region += QRegion(0, r, w, h - e);
    region += QRegion(0, 0, e, e, QRegion::Ellipse);
    region += QRegion(w - e, 0, e, e, QRegion::Ellipse);
    region += QRegion(0, h - e, e, e, QRegion::Ellipse);
    region += QRegion(w - e, h - e, e, e, QRegion::Ellipse);
    return region;
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, widgets::colours::kWhite);
    g.setColorAt(1, QColor(200, 210, 240));
    p.fillRect(rect(), g);

    ProgramPicture::paint(p, QRectF(32, 20, 128, 128)); // the tile's left edge lines up with the texts

    // The name is drawn twice: white 2 pixels right and down first, then navy on top, so the white
    // copy shows as a shadow.
    p.setFont(widgets::arialPixels(40, widgets::FontWeight::Bold));
    p.setPen(widgets::colours::kWhite);
    p.drawText(QRect(42, 162, width() - 60, 50), Qt::AlignLeft | Qt::AlignVCenter, core::kProductName);
    p.setPen(widgets::colours::kNavy);
    p.drawText(QRect(40, 160, width() - 60, 50), Qt::AlignLeft | Qt::AlignVCenter, core::kProductName);
    p.setFont(widgets::arialPixels(20));
    p.drawText(QRect(40, 212, width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version " TUNEFOLD_VERSION));
    p.setFont(widgets::arialPixels(11));
    p.setPen(QColor(60, 60, 100));
    p.drawText(QRect(40, 262, width() - 60, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Audio workbench for WAV and MP3 files"));
}

} // namespace tf::windows
