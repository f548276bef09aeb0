"""On native Wayland the compositor never tells the program that its main window was minimised
from the title bar, and weston offers no way back to a minimised window. Without a StatusNotifier
host the main window is put back on the screen; the program runs on."""

import time

import desktop as d
import desktop_wayland as wl

MAIN = "Kaltun Tunefold 1.6"
SPLASH = "Kaltun Tunefold"


def scenario(s):
    empty = s.screen_rgb()
    s.start_program(platform="wayland", wait=False)
    s.window(SPLASH, role="frame", timeout=30)
    s.window(MAIN, role="frame", timeout=30)
    wl.closed(s, SPLASH)
    time.sleep(0.5)
    shown = s.screen_rgb()
    box = s.changed_box(empty, shown)
    assert box, "the main window is not on the screen"
    x, y, w, h = box
    # Qt draws the title bar: minimise, maximise and close at its right end.
    s.click((x + w - 62, y + 15))
    s.screenshot("after-minimise")
    s.wait_for(lambda: s.changed_box(empty, s.screen_rgb()) is not None, "the main window back on the screen")
    time.sleep(1)
    assert s.changed_box(empty, s.screen_rgb()) is not None, "the main window left the screen"
    assert d.is_showing(s.window(MAIN, role="frame"))
    assert s.program_exited() is None


wl.run(scenario)
