#pragma once

namespace tf::widgets {

class Label3D;

// Presents a Label3D to assistive technology (AT-SPI) as one label named by its caption: the two
// copies of the caption that draw its relief are not objects of their own. A change of caption
// is announced as a change of the name. Call once per control, from its constructor.
void presentAsOneLabel(Label3D* label);

// Tells assistive technology that the control's caption, its name, has changed.
void announceCaptionChange(Label3D* label);

} // namespace tf::widgets
