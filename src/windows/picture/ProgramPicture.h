#pragma once

#include <QIcon>
#include <QImage>

class QPainter;
class QRectF;

namespace tf::windows {

// The program's picture: a yellow note on a five-line staff, on a rounded navy tile. It is the
// one source of the window and tray icon, the splash window's and the About window's picture,
// and of the icon files the installation puts into the desktop's icon theme.
class ProgramPicture
{
public:
    // Paints the picture into the square `square` of a painter that maps one unit to one pixel;
    // the staff lines and the stem are put on whole pixels so that small sizes stay sharp.
    // Outside the tile's rounded corners nothing is painted.
    static void paint(QPainter& painter, const QRectF& square);

    // The picture on a transparent `size` x `size` image.
    static QImage image(int size);

    // The sizes, in pixels, at which the picture is drawn for icons.
    static constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    // The window and tray icon: the picture at each of kIconSizes.
    static QIcon icon();
};

} // namespace tf::windows
