"""Starts while the program runs. The program started with a file lists it; a second start with
files, as a file manager's "Open With" makes it, hands them to the running program, which lists
them, selects the first of them, and ends at once without a window. Handed over while the settings
window is open, files leave the keyboard in that window (Escape closes it). A second start without
files shows its splash, then its message above every window on the desktop, the running
instance's settings window (which stays on top) included; OK, clicked with the pointer, ends that
instance and the first one runs on. A start without files while the window hides in the tray
brings it back. Three starts at the same moment, several times over: one window, every file in
its list, the other two starts ending without a message."""

import re
import subprocess

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
MESSAGE = "Kaltun Tunefold 1.6 is already running."
SETTINGS = "Encoding settings"


def application_of(pid):
    for app in d.children(d._atspi().get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                app.clear_cache()
                return app
        except Exception:
            continue
    return None


def stacking(s):
    """(process id, window type) of every managed window, bottom to top."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=s.env, capture_output=True,
                         text=True).stdout
    order = []
    for wid in re.findall(r"0x[0-9a-f]+", out):
        p = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID", "_NET_WM_WINDOW_TYPE"], env=s.env,
                           capture_output=True, text=True).stdout
        pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", p)
        kind = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (\w+)", p)
        order.append((int(pid.group(1)) if pid else 0, kind.group(1) if kind else ""))
    return order


def inside(point, acc):
    x, y, w, h = d.extents(acc)
    return x <= point[0] < x + w and y <= point[1] < y + h


def entries(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [d.name(c) for c in d.children(lst) if d.role(c) == "list item"]


def selected(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [d.name(c) for c in d.children(lst) if d.role(c) == "list item" and d.is_selected(c)]


def scenario(s):
    first_take = d.wav_file(s.files / "first take.wav")
    second_take = d.mp3_file(s.files / 'second, "take".mp3')
    third_take = d.wav_file(s.files / "it's the third.wav")
    first = s.start_program(args=["first take.wav"])  # relative to its working folder
    main = s.window(MAIN, role="frame")
    s.wait_for(lambda: entries(s, main) == [str(first_take)], "the file the program was started with")

    handing = s.start_program(wait=False, args=[second_take.name, str(third_take)])
    try:
        code = handing.wait(10)
    except subprocess.TimeoutExpired:
        raise d.Failure("the second start with files did not end")
    assert code == 0, code
    s.wait_for(lambda: entries(s, main) == [str(first_take), str(second_take), str(third_take)],
               "the files handed over to the running program")
    assert first.poll() is None, "the first instance ended"
    s.wait_for(lambda: selected(s, main) == [str(second_take)], "the first file handed over to be selected")

    # Handed over while the settings window is open: the window keeps the keyboard.
    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    settings = s.window(SETTINGS)
    fourth = d.wav_file(s.files / "fourth.wav")
    assert s.start_program(wait=False, args=[str(fourth)]).wait(10) == 0
    s.wait_for(lambda: str(fourth) in entries(s, main), "the file handed over under the settings window")
    s.key("Escape")
    s.gone(settings, name="OK", role="push button")
    s.wait_for(lambda: d.is_enabled(main), "Escape to close the settings window")

    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    settings = s.window(SETTINGS)

    second = s.start_program(wait=False)
    found = {}

    def message_up():
        app = application_of(second.pid)
        if app is None:
            return False
        for w in d.children(app):
            if d.is_showing(w) and s.find_all(w, name=MESSAGE):
                found["box"] = w
            if d.is_showing(w) and d.role(w) == "frame":
                found["splash"] = w
        return "box" in found and "splash" in found

    s.wait_for(message_up, "the second instance's message and splash", timeout=30)
    assert d.name(found["splash"]) == "Kaltun Tunefold", d.name(found["splash"])
    assert d.name(found["box"]) == MAIN, "the message's caption: %r" % d.name(found["box"])
    ok = s.find(found["box"], "OK", "push button")
    assert inside(d.centre(ok), settings), "the OK button lies off the settings window: no test of stacking"
    s.screenshot("second-start")
    order = stacking(s)
    assert order and order[-1] == (second.pid, "_NET_WM_WINDOW_TYPE_DIALOG"), \
        "the message is not the topmost window: %s (bottom to top; second instance %d)" % (order, second.pid)

    s.click(ok)
    try:
        code = second.wait(10)
    except subprocess.TimeoutExpired:
        raise d.Failure("the second instance did not end after OK")
    assert code == 0, code
    assert first.poll() is None, "the first instance ended"
    assert d.is_showing(s.window(SETTINGS)), "the settings window went away"
    assert not d.is_enabled(main), "the main window was enabled under its settings window"
    s.click(s.find(s.window(SETTINGS), "Cancel", "push button"))
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled again")

    # A start without files while the window hides in the tray brings it back.
    s.start_tray_host()
    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to hide behind the tray icon")
    third = s.start_program(wait=False)
    s.wait_for(lambda: s.x_windows(MAIN), "the start without files to bring the main window back")
    box = []

    def third_message():
        app = application_of(third.pid)
        box[:] = [w for w in (d.children(app) if app else []) if d.is_showing(w) and s.find_all(w, MESSAGE)]
        return box

    s.wait_for(third_message, "the message of the start without files", timeout=30)
    s.click(s.find(box[0], "OK", "push button"))
    assert third.wait(10) == 0
    first.terminate()
    first.wait(10)
    s.program = None  # ended on purpose; the starts below are watched one by one

    # Three starts at the same moment, a few times over.
    for round_ in range(3):
        files = [d.wav_file(s.files / ("round %d take %d.wav" % (round_, n))) for n in range(3)]
        starts = [s.start_program(wait=False, args=[str(f)]) for f in files]
        main = s.window(MAIN, role="frame", timeout=30)
        want = sorted(str(f) for f in files)
        s.wait_for(lambda: sorted(entries(s, main)) == want, "round %d: every file in the one window" % round_,
                   timeout=20)
        s.wait_for(lambda: len([p for p in starts if p.poll() is None]) == 1, "round %d: two starts to end" % round_)
        running = [p for p in starts if p.poll() is None]
        ended = [p for p in starts if p.poll() is not None]
        assert [p.returncode for p in ended] == [0, 0], [p.returncode for p in ended]
        assert not [w for w in s.windows() if d.is_showing(w) and s.find_all(w, MESSAGE)], \
            "round %d: a start says the program runs already" % round_
        assert len([w for w in s.windows() if d.is_showing(w) and d.name(w) == MAIN and d.role(w) == "frame"]) == 1
        running[0].terminate()
        running[0].wait(10)
        s.program = None


d.run(scenario)
