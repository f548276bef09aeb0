"""A second start while the program runs: the second instance shows its splash, then its message
above the splash; OK ends that instance and the first one runs on."""

import re
import subprocess

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
MESSAGE = "Kaltun Tunefold 1.6 is already running."


def application_of(pid):
    for app in d.children(d._atspi().get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                app.clear_cache()
                return app
        except Exception:
            continue
    return None


def stacking(s, pid):
    """Window types of the process's managed windows, bottom to top."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=s.env, capture_output=True,
                         text=True).stdout
    types = []
    for wid in re.findall(r"0x[0-9a-f]+", out):
        p = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID", "_NET_WM_WINDOW_TYPE"], env=s.env,
                           capture_output=True, text=True).stdout
        if "= %d" % pid in p:
            kind = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (\w+)", p)
            types.append(kind.group(1) if kind else "")
    return types


def scenario(s):
    first = s.start_program()
    main = s.window(MAIN, role="frame")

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
    s.screenshot("second-start")
    order = stacking(s, second.pid)
    assert "_NET_WM_WINDOW_TYPE_SPLASH" in order, order
    assert order.index("_NET_WM_WINDOW_TYPE_SPLASH") < order.index("_NET_WM_WINDOW_TYPE_DIALOG"), \
        "the message lies under the splash: %s (bottom to top)" % order

    s.click(s.find(found["box"], "OK", "push button"))
    try:
        code = second.wait(10)
    except subprocess.TimeoutExpired:
        raise d.Failure("the second instance did not end after OK")
    assert code == 0, code
    assert first.poll() is None, "the first instance ended"
    assert d.is_showing(s.window(MAIN, role="frame")) and d.is_enabled(main)


d.run(scenario)
