"""What the user sees of the main window on a real desktop: its accessible role and caption,
the controls' names, the toolbar's pictures raised on hover and pressed while held (the
remove button's 4 pixels further right), and the clock clear of the window's right edge."""

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
GREY = (192, 192, 192)


def scenario(s):
    s.start_program()
    main = s.window(MAIN, role="frame")
    names = {(d.role(a), d.name(a)) for a in s.find_all(main)}
    pictures = ["Create new project", "Open project", "Save project", "Add files", "Remove files from project",
                "MP3 Information", "Help"]
    for expected in [("list", "Project files"), ("push button", "Add"), ("push button", "Play"),
                     ("push button", "Pause"), ("push button", "Stop"), ("push button", "Encode"),
                     ("push button", "Decode"), ("menu item", "File"), ("menu item", "Edit"),
                     ("menu item", "Help")] + [("push button", p) for p in pictures]:
        assert expected in names, "%s %r missing from the accessibility tree" % expected
    s.screenshot("main-window")

    # The clock's text ends before the window's right edge: the last two columns of the
    # window's inner area stay grey along the clock's whole height.
    # The clock is two labels (the navy text and its white copy one pixel lower right, cut
    # off at the control's edge): the control is the one at the top left.
    cx, cy, cw, ch = min((d.extents(a) for a in s.find_all(main, role="label") if d.name(a)[:1].isdigit()),
                         key=lambda e: (e[0], e[1]))
    sx, sy, sw, sh = d.extents(main)
    right = sx + sw - 1
    assert cx + cw - 1 <= right - 2, "the clock reaches the window's edge: %s vs %s" % (cx + cw - 1, right)
    for y in range(cy, cy + ch):
        for x in (right - 1, right):
            assert s.pixel(x, y) == GREY, "clock pixel at the window's edge (%d, %d): %s" % (x, y, s.pixel(x, y))

    # Hover raises a picture (white top-left edge); a held button shows its pressed picture
    # (grey top-left edge), the remove button's 4 pixels further right; the release, over the
    # list, runs the command and leaves the button raised.
    remove = s.find(main, "Remove files from project", "push button")
    x, y, w, h = d.extents(remove)
    centre = (x + w // 2, y + h // 2)
    s.hover(centre)
    s.wait_for(lambda: s.pixel(x, y + 12) == (255, 255, 255), "the raised picture's white edge")
    s.press(centre)
    s.wait_for(lambda: s.pixel(x + 4, y + 12) == (128, 128, 128), "the pressed picture's grey edge, 4 px right")
    assert s.pixel(x, y + 12) == GREY, "the strip left of the pressed remove picture shows the background"
    s.screenshot("remove-pressed")
    s.release(at=s.find(main, "Project files", "list"))  # released off the picture: the command runs
    s.window("Keine Dateien ausgewählt")
    s.key("Return")
    s.wait_for(lambda: "Keine Dateien ausgewählt" not in [d.name(w) for w in s.windows()], "the message to close")
    s.wait_for(lambda: s.pixel(x, y + 12) == (255, 255, 255), "the button raised after the release")


d.run(scenario)
