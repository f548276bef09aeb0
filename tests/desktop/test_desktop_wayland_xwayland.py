"""In a Wayland session with XWayland, a program started with no platform chosen (QT_QPA_PLATFORM
unset) runs as an X11 client of XWayland, not as a native Wayland client, and its main window is
centred on the screen."""

import desktop as d
import desktop_wayland as wl

MAIN = "Kaltun Tunefold 1.6"


def scenario(s):
    program = s.start_program(platform=None)
    ids = []
    s.wait_for(lambda: ids.extend(s.xwayland_windows(program)) or ids, "the main window on XWayland")
    s.screenshot("xwayland")
    x, y, w, h = s.x_geometry(ids[0])
    sw, sh = s.screen
    # The compositor's title bar and panel shift the window by a few tens of pixels at most.
    assert abs(x + w / 2 - sw / 2) <= 40 and abs(y + h / 2 - sh / 2) <= 40, \
        "the main window is not centred: %dx%d at %d,%d on %dx%d" % (w, h, x, y, sw, sh)
    assert s.program_exited() is None


wl.run(scenario)
