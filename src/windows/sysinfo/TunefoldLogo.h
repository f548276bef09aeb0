#pragma once

#include <QImage>

namespace tf::windows {

// The program's logo, 82 x 91 pixels in 24-bit colour: the program's picture (a note on a staff)
// with the name "Kaltun Tunefold" lettered beneath it.
QImage tunefoldLogo();

} // namespace tf::windows
