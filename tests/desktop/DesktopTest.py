"""The viewer on a real desktop: Xvfb, openbox and the AT-SPI registry, driven with keys and
clicks through the X server and read as a user or a screen reader reads it; or a Wayland session,
KWin or GNOME's mutter nested in Xvfb, with Xwayland.

    dbus-run-session -- python3 DesktopTest.py PROGRAM [--session kwin|mutter] [TestClass ...]

The screenshots of the Wayland session's test are kept in the folder LUMARO_DESKTOP_SHOTS names,
where set. MenuEntryTest installs the build that LUMARO_BUILD_DIR names with LUMARO_CMAKE.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import desktop
from desktop import (active_window, centre, children, click, client_geometry, do_action, drag,
                     extents, frame_extents, key, name, role, settle, states, text_of, type_text,
                     wait_until, wm_state)

PROGRAM = None
SESSION = "openbox"
DESKTOP = None
RESULT = None  # the run's result, so far

FILLER_KEYS = [f"zrow{number:02}" for number in range(1, 31)]
FIRST = ("alvar:tree\nAmbra:amber\nbel:yes\ncafe:plain coffee\ncaf\u00e9:coffee\ndalu:water\n"
         "ember:coal\n\u00e9t\u00e9:summer\nnalsi:time: the hour of the day\n"
         + "".join(f"{row}:value of {row}\n" for row in FILLER_KEYS))
FIRST_KEYS = ["alvar", "Ambra", "bel", "cafe", "caf\u00e9", "dalu", "ember", "\u00e9t\u00e9",
              "nalsi"] + FILLER_KEYS
SECOND = "tree:alvar\nwater:dalu\nrain:dalu\ncoffee:caf\u00e9\n"
SECOND_KEYS = ["tree", "water", "rain", "coffee"]
BOTH = {"LUMARO1.TXT": FIRST, "LUMARO2.TXT": SECOND}

HERE = os.path.dirname(os.path.abspath(__file__))
RED = (255, 0, 0)

KEY_LIST = "Keys"
VALUE_PANE = "Value of the selected key"


def setUpModule():
    global DESKTOP
    DESKTOP = desktop.Desktop(session=SESSION)


def tearDownModule():
    DESKTOP.close(keep_logs=not RESULT.wasSuccessful())


class ViewerCase(unittest.TestCase):
    """Each case starts the program afresh from a directory of its own."""

    def setUp(self):
        desktop.check_desktop()  # once its X server or window manager has ended, every case fails

    def start(self, dictionaries=BOTH, **options):
        self.viewer = desktop.Viewer(PROGRAM, dictionaries, **options)
        self.addCleanup(self.viewer.close)
        return self.viewer

    def open(self, dictionaries=BOTH, **options):
        viewer = self.start(dictionaries, **options)
        self.wait_for_window()
        return viewer

    def wait_for_window(self):
        """Waits for the window to be shown and active, and keeps its X window."""
        self.window = self.viewer.x_window()
        wait_until(lambda: active_window() == self.window, what="the window to be active")
        self.viewer.top_level()
        settle()

    def wait_for_focus(self, control, timeout=3):
        """Waits for the focus on `control`, a (role, name) pair."""
        def on_it():
            node = self.viewer.focused()
            return node is not None and (role(node), name(node)) == control
        wait_until(on_it, timeout=timeout, what=f"the focus on {control}")

    def list_view(self):
        return self.viewer.control("list")

    def value_pane(self):
        """The value text box, found by what it is: the one shown text box without a label."""
        found = [node for node in desktop.descendants(self.viewer.top_level())
                 if role(node) == "text" and name(node) not in ("Key", "Value")
                 and "showing" in states(node)]
        self.assertEqual(len(found), 1)
        return found[0]

    def selected_rows(self):
        return [name(item) for item in children(self.list_view())
                if item is not None and "selected" in states(item)]

    def assertValuePaneFillsTheCorner(self):
        """The value pane reaches the client area's right and bottom edges."""
        x, y, width, height = client_geometry(self.window)
        pane = extents(self.value_pane())
        self.assertEqual(pane[0] + pane[2], x + width - 1)
        self.assertEqual(pane[1] + pane[3], y + height - 1)

    def assertShows(self, keys, value):
        wait_until(lambda: self.viewer.rows() == keys and text_of(self.value_pane()) == value,
                   timeout=5, what=f"the list {keys[:3]}... and the value {value!r}")

    def choose_dictionary(self, caption):
        click(*centre(self.viewer.control("radio button", caption)))
        settle()


class StartUpTest(ViewerCase):
    """A dictionary that cannot be opened is told in an error box and hides nothing else."""

    def read_error_boxes(self, count):
        texts = []
        for _ in range(count):
            box = wait_until(lambda: [node for node in children(self.viewer.application())
                                      if node is not None and role(node) == "alert"
                                      and "showing" in states(node)],
                             what="an error box")[0]
            labels = [name(node) for node in desktop.descendants(box) if role(node) == "label"]
            texts.append((name(box), [text for text in labels if text]))
            window = self.viewer.x_window("Lumaro")
            wait_until(lambda: active_window() == window, what="the error box to be active")
            key("Return")
            wait_until(lambda: "showing" not in states(box), what="the box to close")
        return texts

    def opened_after(self, missing):
        dictionaries = {file_name: text for file_name, text in BOTH.items()
                        if file_name not in missing}
        viewer = self.start(dictionaries)
        boxes = self.read_error_boxes(len(missing))
        self.assertEqual(boxes, [("Lumaro", ["Cannot open file " + viewer.path(file_name) + "."])
                                 for file_name in missing])
        self.wait_for_window()
        return viewer

    def assertLaidOut(self):
        """The value pane fills what the value search bar leaves: nothing floats."""
        self.assertValuePaneFillsTheCorner()
        x, y, width, height = client_geometry(self.window)
        keys = extents(self.list_view())
        self.assertEqual(keys[1] + keys[3], y + height - 1)

    def test_both_files_show_the_first(self):
        self.open()
        self.assertShows(FIRST_KEYS, "tree")
        self.assertEqual(self.selected_rows(), ["alvar"])
        self.assertLaidOut()

    def test_without_the_second_file_the_first_is_shown(self):
        self.opened_after(["LUMARO2.TXT"])
        self.assertShows(FIRST_KEYS, "tree")
        self.assertEqual(self.selected_rows(), ["alvar"])
        self.assertLaidOut()
        self.choose_dictionary("English")
        self.assertShows([], "")

    def test_without_the_first_file_the_second_is_read(self):
        self.opened_after(["LUMARO1.TXT"])
        self.assertShows([], "")
        self.assertLaidOut()
        self.choose_dictionary("English")
        self.assertShows(SECOND_KEYS, "alvar")

    def test_without_both_files_both_are_told_in_file_order(self):
        self.opened_after(["LUMARO1.TXT", "LUMARO2.TXT"])
        self.assertShows([], "")
        self.assertLaidOut()


class StayOnTopTest(ViewerCase):
    """The check box keeps the window above others and leaves it active and usable."""

    def test_on_and_off_keeps_the_window_usable(self):
        viewer = self.open()
        geometry = client_geometry(self.window)
        self.assertNotIn("_NET_WM_STATE_ABOVE", wm_state(self.window))

        def toggled(on):
            settle()
            self.assertEqual(viewer.x_window(), self.window, "the same native window")
            wait_until(lambda: ("_NET_WM_STATE_ABOVE" in wm_state(self.window)) == on,
                       what="the window manager's stay-on-top state")
            self.assertEqual(client_geometry(self.window), geometry)
            self.assertEqual(active_window(), self.window)
            self.assertEqual("checked" in states(viewer.control("check box", "Stay on top")), on)
            self.wait_for_focus(("check box", "Stay on top"))

        def typing_works(typed, keys, value):
            click(*centre(viewer.control("text", "Key")))
            wait_until(lambda: "focused" in states(viewer.control("text", "Key")),
                       timeout=3, what="the focus in the key box")
            type_text(typed)
            self.assertShows(keys, value)
            key("ctrl+a", "BackSpace")
            self.assertShows(FIRST_KEYS, "tree")

        click(*centre(viewer.control("check box", "Stay on top")))
        toggled(True)
        typing_works("da", ["dalu"], "water")

        key("Tab", "Tab", "Tab", "Tab")
        self.wait_for_focus(("check box", "Stay on top"))
        key("space")
        toggled(False)
        typing_works("bel", ["bel"], "yes")

        # Still laid out when resized.
        desktop.run("xdotool", "windowsize", "--sync", str(self.window), "560", "300")
        settle()
        self.assertEqual(client_geometry(self.window)[2:], (560, 300))
        self.assertValuePaneFillsTheCorner()


class AccessibilityTest(ViewerCase):
    """What a screen reader finds and hears."""

    def test_every_control_has_a_name_and_a_role(self):
        viewer = self.open()
        window = viewer.top_level()
        self.assertEqual((role(window), name(window)), ("frame", "Quorvel"))
        expected = {("list", KEY_LIST), ("text", "Key"), ("text", "Value"),
                    ("text", VALUE_PANE), ("radio button", "Quorvel"),
                    ("radio button", "English"), ("check box", "Stay on top")}
        reachable = {(role(node), name(node)) for node in desktop.descendants(window)
                     if "focusable" in states(node)}
        self.assertEqual(reachable, expected)
        self.assertEqual(name(viewer.control("panel", "DBase")), "DBase")
        # Only the window reads as a frame; the hidden text box is not there at all.
        nodes = list(desktop.descendants(window))
        self.assertEqual([name(node) for node in nodes if role(node) == "frame"], [])
        for node in nodes:
            if role(node) in ("text", "list", "radio button", "check box", "label"):
                self.assertIn("showing", states(node), (role(node), name(node)))

    def test_focus_through_the_tab_order_and_the_accelerators(self):
        viewer = self.open()
        viewer.listen_to_focus()
        tab_order = [("text", "Key"), ("text", "Value"), ("text", VALUE_PANE),
                     ("radio button", "Quorvel"), ("check box", "Stay on top"),
                     ("list", KEY_LIST)]
        for control in tab_order:
            key("Tab")
            self.wait_for_focus(control)
            settle(0.2)
            self.assertEqual(viewer.events[-1], control)

        for accelerator, control in (("alt+k", ("text", "Key")), ("alt+v", ("text", "Value")),
                                     ("alt+e", ("radio button", "English")),
                                     ("alt+q", ("radio button", "Quorvel"))):
            key(accelerator)
            self.wait_for_focus(control)
            settle(0.3)
            self.assertEqual(viewer.events[-1], control, accelerator)
        self.assertShows(FIRST_KEYS, "tree")

    def test_the_key_list_reports_its_selection(self):
        viewer = self.open()
        self.assertShows(FIRST_KEYS, "tree")
        key("Down", "Down")
        self.assertShows(FIRST_KEYS, "yes")
        keys = viewer.control("list", KEY_LIST)
        table = keys.get_table_iface()
        self.assertEqual(list(table.get_selected_rows()), [2])
        self.assertEqual(self.selected_rows(), ["bel"])
        self.assertEqual(text_of(viewer.control("text", VALUE_PANE)), "yes")


    def test_assistive_actions_run_their_handlers(self):
        viewer = self.open()
        self.assertShows(FIRST_KEYS, "tree")
        stay_on_top = viewer.control("check box", "Stay on top")
        for on in (True, False):
            do_action(stay_on_top, "Toggle")
            wait_until(lambda: ("_NET_WM_STATE_ABOVE" in wm_state(self.window)) == on,
                       what=f"the window manager's stay-on-top state {on}")
            self.assertEqual("checked" in states(stay_on_top), on)

        do_action(viewer.control("radio button", "English"), "Toggle")
        self.assertShows(SECOND_KEYS, "alvar")
        do_action(viewer.control("radio button", "English"), "Toggle")  # chosen already
        do_action(viewer.control("radio button", "Quorvel"), "Toggle")
        self.assertShows(FIRST_KEYS, "tree")
        self.assertIn("checked", states(viewer.control("radio button", "Quorvel")))
        self.assertNotIn("checked", states(viewer.control("radio button", "English")))

        row = [item for item in children(self.list_view()) if name(item) == "dalu"][0]
        do_action(row, "Toggle")
        self.assertShows(FIRST_KEYS, "water")
        self.assertEqual(self.selected_rows(), ["dalu"])
        # The keys go on from there.
        key("Down")
        self.assertShows(FIRST_KEYS, "coal")
        self.assertEqual(self.selected_rows(), ["ember"])


class FontTest(ViewerCase):
    """The labels and captions fit where the window was designed to hold them."""

    def test_labels_and_captions_fit(self):
        viewer = self.open()
        picture = desktop.screenshot(viewer.path("screen.ppm"))
        ink = lambda pixel: sum(pixel) < 3 * 110

        def ink_columns(x, y, width, height):
            return [column for column in range(x, x + width)
                    if any(ink(picture[row][column]) for row in range(y, y + height))]

        # A label's text, from the label's left edge up to its search box, within its designed
        # width and height.
        for caption, width in (("Key", 18), ("Value", 27)):
            label = extents(viewer.control("label", caption))
            box = extents(viewer.control("text", caption))
            self.assertLessEqual(label[3], 13, caption)
            columns = ink_columns(label[0], label[1], box[0] - label[0], label[3])
            self.assertTrue(columns, caption)
            self.assertLessEqual(max(columns) - label[0] + 1, width, caption)

        # A caption ends before its control does: it is not cut at the edge.
        for control_role, caption in (("radio button", "Quorvel"), ("radio button", "English"),
                                      ("check box", "Stay on top")):
            x, y, width, height = extents(viewer.control(control_role, caption))
            columns = ink_columns(x, y, width, height)
            self.assertTrue(columns, caption)
            self.assertLessEqual(max(columns), x + width - 3, caption)
        # The group's caption stays well inside the break in its frame's top line.
        x, y, width, height = extents(viewer.control("panel", "DBase"))
        columns = ink_columns(x + 8, y, 60, 5)
        self.assertTrue(columns)
        self.assertLess(max(columns), x + 8 + 40)


class LayoutTest(ViewerCase):
    """The window opens where and as large as designed, and lays itself out as it is resized
    and as the splitter is dragged."""

    def assertLayout(self, key_pane):
        """The key list, both search boxes and the value box, in the client area as it is now,
        with a key pane `key_pane` wide."""
        x, y, width, height = client_geometry(self.window)
        value_pane = width - key_pane - 8
        expected = {
            "key list": (1, 49 + 34, key_pane - 2, height - 49 - 35),
            "key box": (1 + 32, 49 + 1 + 6, key_pane - 2 - 40, 19),
            "value box": (key_pane + 8 + 1 + 40, 49 + 1 + 6, value_pane - 2 - 50, 19),
            "value pane": (key_pane + 8 + 1, 49 + 33, value_pane - 2, height - 49 - 34),
        }
        nodes = {"key list": self.list_view(), "key box": self.viewer.control("text", "Key"),
                 "value box": self.viewer.control("text", "Value"),
                 "value pane": self.value_pane()}
        wait_until(lambda: all(extents(nodes[part])[2] == expected[part][2] for part in nodes),
                   timeout=5, what=f"the layout of a key pane {key_pane} wide")
        for part, node in nodes.items():
            left, top, w, h = extents(node)
            self.assertEqual((left - x, top - y, w, h), expected[part], part)

    def test_designed_place_size_and_layout(self):
        self.open()
        x, y, width, height = client_geometry(self.window)
        left, right, top, bottom = frame_extents(self.window)
        self.assertEqual((x - left, y - top, width + left + right, height + top + bottom),
                         (2, 107, 459, 263))
        self.assertLayout(161)

        desktop.run("xdotool", "windowsize", "--sync", str(self.window), str(width + 100),
                    str(height))
        settle()
        self.assertLayout(161)
        desktop.run("xdotool", "windowsize", "--sync", str(self.window), str(width), str(height))
        settle()

        splitter = (x + 161 + 4, y + 49 + 90)
        drag(splitter, (splitter[0] + 50, splitter[1]))
        self.assertLayout(211)
        # Released where the key pane would be 30 wide: it collapses.
        drag((x + 211 + 4, splitter[1]), (x + 30 + 4, splitter[1]))
        wait_until(lambda: extents(self.list_view())[2] <= 0, timeout=5,
                   what="the key pane collapsed")
        self.assertEqual(extents(self.value_pane())[0] - x, 8 + 1)


class SplitterTest(ViewerCase):
    """Closing and reopening the key pane keeps the selected key in view."""

    def test_collapse_and_reopen_keeps_the_selection_in_view(self):
        self.open()
        key("End")
        self.assertShows(FIRST_KEYS, "value of zrow30")
        splitter_x = extents(self.list_view())[0] + extents(self.list_view())[2] + 4
        y = extents(self.list_view())[1] + 60
        drag((splitter_x, y), (splitter_x - 150, y))
        wait_until(lambda: extents(self.list_view())[2] <= 0, what="the key pane collapsed")
        collapsed_x = extents(self.value_pane())[0] - 5
        drag((collapsed_x, y), (collapsed_x + 160, y))
        wait_until(lambda: extents(self.list_view())[2] > 100, what="the key pane reopened")
        settle()
        rows = [item for item in children(self.list_view())
                if item is not None and "selected" in states(item)]
        self.assertEqual([name(item) for item in rows], ["zrow30"])
        item, view = extents(rows[0]), extents(self.list_view())
        self.assertGreaterEqual(item[1], view[1])
        self.assertLessEqual(item[1] + item[3], view[1] + view[3])
        self.assertIn("showing", states(rows[0]))


class TypedPrefixTest(ViewerCase):
    """Characters composed from dead keys count in the key list's typed prefix."""

    def test_dead_keys_type_into_the_prefix(self):
        viewer = self.open()
        self.assertShows(FIRST_KEYS, "tree")
        key("dead_acute", "e")
        self.assertShows(FIRST_KEYS, "summer")
        settle(0.6)
        key("c", "a", "f", "dead_acute", "e")
        self.assertShows(FIRST_KEYS, "coffee")
        self.assertEqual(self.selected_rows(), ["caf\u00e9"])
        # The search box takes the same keys.
        click(*centre(viewer.control("text", "Key")))
        self.wait_for_focus(("text", "Key"), timeout=10)  # or the keys go on into the list
        key("dead_acute", "e", "t")
        self.assertShows(["\u00e9t\u00e9"], "summer")


class MenuEntryTest(ViewerCase):
    """Whatever name the program is started by, its window has the class its menu entry names, by
    which the desktop ties the two together (its icon, favourites, the running indicator)."""

    def test_the_window_class_is_the_menu_entrys(self):
        prefix = tempfile.mkdtemp(prefix="lumaro-desktop-install-")
        self.addCleanup(shutil.rmtree, prefix, ignore_errors=True)
        desktop.run(os.environ["LUMARO_CMAKE"], "--install", os.environ["LUMARO_BUILD_DIR"],
                    "--prefix", prefix, timeout=120)
        applications = os.path.join(prefix, "share", "applications")
        [entry] = os.listdir(applications)
        with open(os.path.join(applications, entry)) as file:
            startup_class = [line.split("=", 1)[1].strip() for line in file
                             if line.startswith("StartupWMClass=")]
        self.assertEqual(startup_class, ["Lumaro"])
        # bin/lumaro is what the entry's Exec=lumaro starts.
        for program in ("bin/lumaro", "lib/lumaro/Lumaro"):
            with self.subTest(program=program):
                viewer = desktop.Viewer(os.path.join(prefix, program), {}, installed=True)
                try:
                    window = viewer.x_window()
                    self.assertEqual(desktop.run("xprop", "-id", str(window), "WM_CLASS").strip(),
                                     'WM_CLASS(STRING) = "lumaro", "Lumaro"')
                finally:
                    viewer.close()


class WaylandSessionTest(ViewerCase):
    """In a Wayland session with Xwayland, the viewer runs on X11, where it stays on top as asked
    and opens at its designed place; without an X server, or where the user chose, on Wayland."""

    def setUp(self):
        super().setUp()
        if DESKTOP.session == "openbox":
            self.skipTest("needs a Wayland session (--session kwin or mutter)")

    def keep_screenshot(self, what):
        """The screen now, kept as a PNG file where LUMARO_DESKTOP_SHOTS names a folder."""
        folder = os.environ.get("LUMARO_DESKTOP_SHOTS")
        keep = None
        if folder and what != "cover":
            os.makedirs(folder, exist_ok=True)
            keep = os.path.join(folder, f"{DESKTOP.session}-{what}.png")
        picture = desktop.screenshot(self.viewer.path("screen.ppm"), keep)
        return lambda point: picture[point[1]][point[0]]

    def cover(self, backend):
        """Another program's window over the whole screen, red, on X11 or on Wayland (`backend`),
        and activated with a click; ended with terminate()."""
        process = subprocess.Popen([sys.executable, os.path.join(HERE, "cover.py")],
                                   env=dict(os.environ, GDK_BACKEND=backend),
                                   stdin=subprocess.DEVNULL)
        self.addCleanup(process.wait, 5)
        self.addCleanup(process.terminate)
        # Beside the pointer, which a compositor may draw into the screen.
        beside = (self.far_corner[0] - 20, self.far_corner[1] - 20)
        wait_until(lambda: self.keep_screenshot("cover")(beside) == RED, timeout=15,
                   what="the covering window")
        click(*self.far_corner)
        self.assertEqual(bool(self.x11_covers()), backend == "x11",
                         "the covering window's platform")
        if backend == "x11":
            wait_until(lambda: active_window() not in (0, self.window),
                       what="the covering window to be active")
        wait_until(lambda: "active" not in states(self.viewer.top_level()),
                   what="the viewer to be inactive")
        settle(0.5)
        return process

    @staticmethod
    def x11_covers():
        return desktop.run_command(["xdotool", "search", "--classname", "^cover$"],
                                   check=False).split()

    def end_cover(self, process):
        process.terminate()
        process.wait(5)
        wait_until(lambda: not self.x11_covers(), what="the covering window to go")

    def test_stays_on_top_of_a_window_activated_later(self):
        viewer = self.open(platform=None)
        self.assertEqual(viewer.x_windows().count(self.window), 1, "an X11 window")
        self.assertEqual(desktop.run("xprop", "-id", str(self.window), "WM_CLASS").strip(),
                         'WM_CLASS(STRING) = "lumaro", "Lumaro"')
        x, y, width, height = client_geometry(self.window)
        left, right, top, bottom = frame_extents(self.window)
        self.assertEqual((x - left, y - top, width + left + right, height + top + bottom),
                         (2, 107, 459, 263))
        self.assertShows(FIRST_KEYS, "tree")
        value_pane = centre(self.value_pane())
        self.far_corner = (900, 650)  # well away from the viewer
        self.keep_screenshot("1-opened")

        cover = self.cover("x11")
        self.assertEqual(self.keep_screenshot("2-a-window-activated-later-covers-it")(value_pane),
                         RED)
        self.end_cover(cover)
        desktop.run("xdotool", "windowactivate", str(self.window))
        wait_until(lambda: active_window() == self.window, what="the viewer to be active again")

        click(*centre(viewer.control("check box", "Stay on top")))
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in wm_state(self.window),
                   what="the window manager's stay-on-top state")
        self.assertEqual(viewer.x_window(), self.window, "the same native window")
        self.keep_screenshot("3-stay-on-top-ticked")

        for number, backend in ((4, "x11"), (5, "wayland")):
            cover = self.cover(backend)
            pixel = self.keep_screenshot(f"{number}-a-{backend}-window-activated-later-stays-below")
            self.assertNotEqual(pixel(value_pane), RED, backend)
            self.assertIn("_NET_WM_STATE_ABOVE", wm_state(self.window))
            if backend == "x11":
                self.end_cover(cover)

        click(*centre(viewer.control("text", "Key")))
        wait_until(lambda: "focused" in states(viewer.control("text", "Key")), timeout=3,
                   what="the focus in the key box")
        type_text("da")
        self.assertShows(["dalu"], "water")
        self.keep_screenshot("6-keys-typed-afterwards")

    def test_on_wayland_where_x11_is_not_to_be_had_or_not_chosen(self):
        cases = {
            "no X server": dict(platform=None, environment={"DISPLAY": None}),
            "an X server that is gone": dict(platform=None, environment={"DISPLAY": ":4242"}),
            "the user's QT_QPA_PLATFORM": dict(platform="wayland"),
            "the user's -platform": dict(platform=None, arguments=("-platform", "wayland")),
        }
        for case, options in cases.items():
            with self.subTest(case):
                viewer = desktop.Viewer(PROGRAM, BOTH, **options)
                try:
                    viewer.top_level()
                    self.viewer = viewer
                    self.assertShows(FIRST_KEYS, "tree")
                    self.assertEqual(viewer.x_windows(), [])
                finally:
                    viewer.close()


class EndedWindowManagerTest(unittest.TestCase):
    """A window manager that ends fails what waits on the desktop at once, blocked or polling,
    saying which program ended, how, and what it printed last."""

    def test_the_reason_is_given_instead_of_a_time_out(self):
        window_manager = dict(DESKTOP.servers)[SESSION]
        window_manager.kill()
        window_manager.wait(5)
        waits = {
            "polling": lambda: wait_until(lambda: False, timeout=30, what="nothing"),
            # Waits for a window for ever.
            "a blocked command": lambda: desktop.run("xdotool", "search", "--sync", "--name",
                                                     "^nothing of that name$", timeout=1),
        }
        for case, wait in waits.items():
            with self.subTest(case):
                with self.assertRaises(desktop.DesktopEnded) as raised:
                    wait()
                self.assertTrue(str(raised.exception).startswith(
                    f"{SESSION} was killed by SIGKILL; the end of its log:\n"), raised.exception)


def main():
    global PROGRAM, RESULT, SESSION
    PROGRAM = sys.argv[1]
    arguments = sys.argv[2:]
    if arguments[:1] == ["--session"]:
        SESSION = arguments[1]
        arguments = arguments[2:]
    if SESSION in desktop.COMPOSITORS:
        command, package = desktop.COMPOSITORS[SESSION]
        if not shutil.which(command):
            print(f"SKIPPED: the {SESSION} Wayland session needs {command}, from the package "
                  f"{package}, which is not installed here (scripts/install-deps.sh installs it)",
                  file=sys.stderr)
            sys.exit(77)

    class Result(unittest.TextTestResult):
        def startTestRun(self):
            global RESULT
            RESULT = self
            super().startTestRun()

    runner = unittest.TextTestRunner(verbosity=2, resultclass=Result)
    program = unittest.main(argv=[sys.argv[0]] + arguments, testRunner=runner, exit=False)
    if not program.result.wasSuccessful():
        if DESKTOP is not None:
            ended = DESKTOP.ended()
            if ended:
                print("The desktop did not last the run: " + ended, file=sys.stderr)
            print("What the desktop's programs printed:\n" + DESKTOP.log(), file=sys.stderr)
            shutil.rmtree(DESKTOP.log_directory, ignore_errors=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
