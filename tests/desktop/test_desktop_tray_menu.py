"""The tray icon's menu under a notification area: it is in the accessibility tree with "Back to
the Tavrel", "Cancel" and "Exit"; Cancel keeps the icon, Back brings the main window back, Exit
removes the icon and ends the program; none of them crashes."""

import desktop as d

MAIN = "Kaltun Tunefold 1.6"


def icon_centre(s):
    icons = []
    s.wait_for(lambda: icons.extend(s.tray_icons()) or icons, "the tray icon")
    x, y, w, h = icons[0]
    return x + w // 2, y + h // 2


def open_menu(s):
    """Right-clicks the icon; returns the menu as found from the application's root."""
    s.click(icon_centre(s), button=3)
    menus = []

    def up():
        menus[:] = [m for m in s.windows() if d.role(m) == "popup menu" and d.is_showing(m)]
        return menus

    s.wait_for(up, "the tray menu in the accessibility tree")
    items = [(d.role(c), d.name(c)) for c in d.children(menus[0])]
    assert items == [("menu item", "Back to the Tavrel"), ("menu item", "Cancel"), ("separator", ""),
                     ("menu item", "Exit")], items
    return menus[0]


def minimise_to_tray(s):
    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to be hidden")


def scenario(s):
    s.start_tray_host()
    s.start_program()
    s.window(MAIN, role="frame")
    minimise_to_tray(s)

    menu = open_menu(s)
    s.screenshot("tray-menu")
    s.click(s.find(menu, "Cancel", "menu item"))
    s.gone(s._applications()[0], role="popup menu")
    assert s.program_exited() is None, "Cancel ended the program"
    assert len(s.tray_icons()) == 1 and not s.x_windows(MAIN), "Cancel changed the icon or the window"

    menu = open_menu(s)
    s.click(s.find(menu, "Back to the Tavrel", "menu item"))
    s.wait_for(lambda: s.x_windows(MAIN), "the main window to come back")
    s.wait_for(lambda: s.tray_icons() == [], "the icon to be removed")
    assert s.program_exited() is None, "Back to the Tavrel ended the program (code %s)" % s.program_exited()
    assert d.is_showing(s.window(MAIN, role="frame"))

    minimise_to_tray(s)
    menu = open_menu(s)
    s.click(s.find(menu, "Exit", "menu item"))
    code = s.wait_program_exit(10)
    assert code == 0, "Exit ended the program with code %s" % code


d.run(scenario)
