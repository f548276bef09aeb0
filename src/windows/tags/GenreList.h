#pragma once

#include <QComboBox>

namespace tf::windows {

// The tag editor's genre list: a pick-only drop-down list. To assistive technology (AT-SPI) it
// is a combo box named by its accessible name, or else by its label (QLabel::setBuddy), whatever
// genre it shows; the genre shown is its value, and its one child is the list that drops down.
// (Qt's own description names a combo box on Linux by the item it shows.)
class GenreList : public QComboBox
{
    Q_OBJECT
public:
    explicit GenreList(QWidget* parent = nullptr);
};

} // namespace tf::windows
