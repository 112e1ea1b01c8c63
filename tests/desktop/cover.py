"""A red window that fills the screen, as another program's window opened after the viewer's: on
Wayland or on X11, as GDK_BACKEND says. Ends when terminated.

    python3 cover.py
"""

import signal

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

GLib.set_prgname("cover")  # its X11 class
style = Gtk.CssProvider()
style.load_from_data(b"window, headerbar { background: #ff0000; }")
window = Gtk.Window(title="cover")
Gtk.StyleContext.add_provider_for_screen(window.get_screen(), style,
                                         Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
window.maximize()
# Asked again once the window is mapped: some window managers (mutter 48) ignore what was asked
# before.
window.connect("map-event", lambda *_: window.maximize())
window.connect("destroy", Gtk.main_quit)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
window.show_all()
Gtk.main()
