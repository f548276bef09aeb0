"""Minimising the main window under a notification area hides it behind the tray icon; a
double-click on the icon brings it back with its project list. When the notification area ends
while the window hides behind the icon, the window comes back; when an area starts again, the
icon shows in it and the window stays. Closing the window ends the program and leaves no icon."""

import desktop as d

MAIN = "Kaltun Tunefold 1.6"


def scenario(s):
    s.start_tray_host()
    wav = d.wav_file(s.files / "kept.wav")
    s.start_program()
    main = s.window(MAIN, role="frame")
    s.click(s.find(main, "Add", "push button"))
    s.window("Dateien zum Projekt hinzufügen")
    s.type(str(wav))
    s.key("Return")
    s.find(main, str(wav), "list item")
    assert s.tray_icons() == [], "an icon before minimising: %s" % s.tray_icons()

    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to be hidden")
    icons = []
    s.wait_for(lambda: icons.extend(s.tray_icons()) or icons, "the tray icon")
    s.screenshot("tray-icon")
    x, y, w, h = icons[0]

    s.double_click((x + w // 2, y + h // 2))
    s.wait_for(lambda: s.x_windows(MAIN), "the double-click to bring the main window back")
    main = s.window(MAIN, role="frame")
    assert [d.name(i) for i in s.find_all(main, role="list item")] == [str(wav)], "the list after restoring"
    s.wait_for(lambda: s.tray_icons() == [], "the icon to be removed")

    # The notification area ends (a panel restart) while the window hides behind the icon.
    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to be hidden again")
    s.wait_for(lambda: s.tray_icons(), "the tray icon again")
    s.stop_tray_host()
    s.wait_for(lambda: s.x_windows(MAIN), "the main window to come back when the notification area ends")
    main = s.window(MAIN, role="frame")
    assert [d.name(i) for i in s.find_all(main, role="list item")] == [str(wav)], "the list after the area ended"
    s.screenshot("tray-host-ended")

    s.start_tray_host()
    s.wait_for(lambda: s.tray_icons(), "the icon to show in the new notification area")
    assert s.x_windows(MAIN), "the main window hid again when the notification area came back"
    assert d.is_showing(s.window(MAIN, role="frame"))

    s.key("alt+F4")  # the window manager's close ends the program
    assert s.wait_program_exit(10) == 0
    assert s.tray_icons() == [], "an icon left behind"


d.run(scenario)
