#pragma once

#include <QPixmap>

namespace tf::windows {

// The 24 x 24 pictures of the toolbar buttons, drawn at run time on light grey (192, 192, 192).
// Normal: the icon, no edge. Raised: a white edge along top and left, a grey (128, 128, 128)
// edge along bottom and right. Pressed: the edge colours swapped and the icon moved one pixel
// right and down.
class ToolbarPictures
{
public:
    enum class Icon
    {
        BlankPage,    // new project
        OpenFolder,   // open project
        Floppy,       // save project
        Briefcase,    // add files
        BlueCross,    // remove files
        Magnifier,    // MP3 information
        QuestionMark, // help
        ArrowLeft,    // undo
        ArrowRight,   // redo
    };
    enum class Look
    {
        Normal,
        Raised,
        Pressed
    };

    static constexpr int kSize = 24;

    static QImage image(Icon icon, Look look);
    static QPixmap pixmap(Icon icon, Look look) { return QPixmap::fromImage(image(icon, look)); }
};

} // namespace tf::windows
