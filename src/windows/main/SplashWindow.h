#pragma once

#include <QWidget>

namespace tf::windows {

// The splash window: borderless, white, centred, 493 x 299 pixels, cut to a rounded
// rectangle (0,0)-(494,300) whose corners are quarters of a 50 x 50 ellipse.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    static QRegion windowRegion();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tf::windows
