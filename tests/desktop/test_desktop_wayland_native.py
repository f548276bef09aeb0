"""On native Wayland (QT_QPA_PLATFORM=wayland) the program starts with its splash and then its
main window; a maximise from the compositor, to the main window and to About, leaves it running
at its fixed size; a second start shows its message and ends while the first runs on."""

import subprocess
import time

import desktop as d
import desktop_wayland as wl

MAIN = "Kaltun Tunefold 1.6"
SPLASH = "Kaltun Tunefold"
ABOUT = "About Kaltun Tunefold"
MESSAGE = "Kaltun Tunefold 1.6 is already running."


def size(acc):
    return d.extents(acc)[2:]


def maximise_survived(s, name, fixed):
    s.compositor_key("super+shift+m")
    time.sleep(1.5)
    assert s.program_exited() is None, "the program ended after a maximise of %r" % name
    s.wait_for(lambda: size(s.window(name)) == fixed, "%r back at %s" % (name, fixed))


def scenario(s):
    program = s.start_program(platform="wayland", wait=False)
    s.window(SPLASH, role="frame", timeout=30)
    main = s.window(MAIN, role="frame", timeout=30)
    wl.closed(s, SPLASH)
    assert s.xwayland_windows(program) == [], "the program runs on XWayland, not on Wayland"
    s.screenshot("wayland-main")

    fixed = size(main)
    maximise_survived(s, MAIN, fixed)

    s.compositor_key("alt+p")
    s.compositor_key("b")
    about = s.window(ABOUT, timeout=15)
    maximise_survived(s, ABOUT, size(about))
    s.compositor_key("Return")
    wl.closed(s, ABOUT)
    s.wait_for(lambda: d.is_enabled(s.window(MAIN, role="frame")), "the main window enabled again")

    second = s.start_program(platform="wayland", wait=False)

    def message_up():
        for app in d.children(d._atspi().get_desktop(0)):
            try:
                if app.get_process_id() == second.pid:
                    app.clear_cache()
                    return any(s.find_all(w, name=MESSAGE) for w in d.children(app) if d.is_showing(w))
            except Exception:
                continue
        return False

    s.wait_for(message_up, "the second instance's message", timeout=30)
    s.screenshot("second-start")
    s.compositor_key("Return")
    try:
        code = second.wait(10)
    except subprocess.TimeoutExpired:
        raise d.Failure("the second instance did not end after its message")
    assert code == 0, code
    assert s.program_exited() is None, "the first instance ended"


wl.run(scenario)
