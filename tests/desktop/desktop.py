"""A real desktop for the viewer's tests: an X server of its own, a window manager, the
accessibility bus and registry, and the program started as a user starts it.

Runs inside a private D-Bus session (dbus-run-session). Xvfb picks a free display itself
(-displayfd), so that suites running side by side never share one.

A Wayland session is a compositor (KWin or GNOME's mutter) nested in a window of that X server,
with Xwayland: the program's X11 windows and their window manager's properties are on Xwayland's
display (DISPLAY), while keys, clicks and screenshots go through the outer X server's window of
the compositor (INPUT_DISPLAY).
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi  # noqa: F401  (the package that brings the bindings used below)
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def pump(seconds=0.0):
    """Lets the accessibility events that have arrived reach their listeners."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.01)


def wait_until(condition, timeout=10.0, what="a condition"):
    """Polls `condition` until it returns a true value, and returns that value. Fails at once
    when the desktop's X server or window manager has ended."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except (GLib.Error, subprocess.CalledProcessError):
            value = None  # an object or a window that went away, or is not there yet
        if value:
            return value
        check_desktop()
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        pump(0.05)


def settle(seconds=0.3):
    pump(seconds)


# The X server that takes the keys and clicks and shows the screen; DISPLAY but in a Wayland
# session, where it is the X server the compositor's window is on.
INPUT_DISPLAY = None

SESSIONS = ("openbox", "kwin", "mutter")
# What each Wayland session needs, and the package that brings it.
COMPOSITORS = {"kwin": ("kwin_wayland", "kwin-wayland"), "mutter": ("mutter", "mutter")}

# Run by the compositor once Wayland and Xwayland are up: tells where its clients are. For mutter,
# which ends with the command it was given, it stays as long as its parent, mutter, does.
REPORT_SESSION = """printf '%s\\n%s\\n%s\\n' "$DISPLAY" "$WAYLAND_DISPLAY" "$XAUTHORITY" > "$1.part"
mv "$1.part" "$1"
[ "$2" = stay ] || exit 0
while kill -0 "$PPID" 2>/dev/null; do sleep 1; done
"""

# Mutter takes the first free display from :0 upwards by the lock files in /tmp, and gives up
# after 50 tries: it gets a /tmp of its own, in which the directory it is started in (its runtime
# directory) stays where it was. The X server sockets that clients use are abstract, outside /tmp.
PRIVATE_TMP = """mount -t tmpfs tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix && mkdir -p "$PWD" &&
mount --no-canonicalize --bind /proc/self/cwd "$PWD" && exec "$@"
"""


# How long a command of the tests may take. An X client waits for ever on a server that
# answers nothing, and xdotool's --sync for a window manager that does nothing.
COMMAND_TIMEOUT = 20


class DesktopEnded(RuntimeError):
    """The X server or the window manager ended before the desktop was closed: which, how, the
    end of its log."""


# The desktop the commands run on, whose servers check_desktop() watches.
CURRENT = None


def check_desktop():
    """Raises DesktopEnded if a server of the current desktop has ended."""
    if CURRENT is not None:
        CURRENT.check()


def run_command(command, check=True, timeout=COMMAND_TIMEOUT, env=None):
    """Runs `command` and returns what it printed. When it fails or takes longer than `timeout`
    seconds, the desktop's X server or window manager that has ended is the reason given, where
    one has."""
    try:
        result = subprocess.run(command, check=check, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=timeout, env=env)
    except subprocess.CalledProcessError:
        check_desktop()
        raise
    except subprocess.TimeoutExpired as error:
        check_desktop()
        raise AssertionError(f"{' '.join(command)} did not end within {timeout} s") from error
    return result.stdout


def run(*command, timeout=COMMAND_TIMEOUT):
    return run_command(command, timeout=timeout)


def run_input(*command):
    """Runs an X client on the X server that takes the input and shows the screen."""
    return run_command(command, env=dict(os.environ, DISPLAY=INPUT_DISPLAY))


def has_owner(bus_name, address=None):
    """Whether `bus_name` has an owner on the session bus, or on the bus at `address`."""
    bus = "--bus=" + address if address else "--session"
    reply = run("dbus-send", bus, "--print-reply=literal", "--dest=org.freedesktop.DBus",
                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                "string:" + bus_name)
    return reply.split()[-1] == "true"


class Desktop:
    """Xvfb with openbox, or a Wayland session (`session` "kwin" or "mutter") nested in it, the
    AT-SPI bus and registry; DISPLAY names the X server of the program's windows for this
    process. What they print goes to log files, shown by log() when a test fails. Until it is
    closed, a server of it that ends fails whatever waits on the desktop (check())."""

    def __init__(self, width=1024, height=768, attempts=2, session="openbox"):
        global CURRENT
        assert session in SESSIONS, session
        self.session = session
        self.log_directory = tempfile.mkdtemp(prefix="lumaro-desktop-log-")
        for attempt in range(1, attempts + 1):
            self.processes = []  # (name, process), in the order they were started
            self.servers = []  # those of them that ended() watches
            self.closed = False
            self.groups = set()  # the processes that lead a process group of their own
            try:
                CURRENT = self
                self._start_all(width, height)
                return
            except (AssertionError, RuntimeError, subprocess.CalledProcessError) as error:
                self.close(keep_logs=True)
                print(f"desktop start, attempt {attempt}: {error}\n{self.log()}", file=sys.stderr)
                if attempt == attempts:
                    raise

    def _start_all(self, width, height):
        global INPUT_DISPLAY
        self.runtime_directory = tempfile.mkdtemp(prefix="lumaro-desktop-run-")
        for name in ("WAYLAND_DISPLAY", "XAUTHORITY"):
            os.environ.pop(name, None)
        read_end, write_end = os.pipe()
        self._start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             f"{width}x{height}x24", "-nolisten", "tcp"], server=True,
                    pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            # The number comes in one line once the server is up; the end of the pipe if it ends.
            ready, _, _ = select.select([pipe], [], [], 30)
            number = pipe.readline().strip() if ready else ""
        if not number:
            check_desktop()
            raise RuntimeError("Xvfb did not tell its display" + ("" if ready else " within 30 s"))
        os.environ["DISPLAY"] = INPUT_DISPLAY = ":" + number
        if self.session == "openbox":
            self._start("openbox", ["openbox", "--sm-disable"], server=True)
        else:
            self._start_wayland_session(width, height)
        wait_until(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   what="the window manager")
        if self.session == "openbox":
            # Openbox names itself before it handles requests, and in one start of a few (seen on
            # Debian 13, under load) it left a window mapped in between unmanaged, and itself
            # idle, for good. A desktop switch it has made shows that it handles them; each poll
            # asks again, so that one request at least comes once it does.
            for number in (1, 0):
                wait_until(lambda: self._switched_to_desktop(number),
                           what=f"openbox to switch to desktop {number}")
        # Each waits for the one before to own its bus name: a program asking for a name that
        # has no owner yet would have D-Bus start a second launcher or registry of its own.
        self._start("at-spi-bus-launcher",
                    ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_until(lambda: has_owner("org.a11y.Bus"), what="the accessibility bus launcher")
        address = run("dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                      "/org/a11y/bus", "org.a11y.Bus.GetAddress").strip()
        self._start("at-spi2-registryd", ["/usr/libexec/at-spi2-registryd"])
        wait_until(lambda: has_owner("org.a11y.atspi.Registry", address),
                   what="the accessibility registry")

    @staticmethod
    def _switched_to_desktop(number):
        run("xdotool", "set_desktop", str(number))
        return run("xdotool", "get_desktop").strip() == str(number)

    def _start_wayland_session(self, width, height):
        """The compositor in a window of the X server, at its top left, with Xwayland; then the
        program's windows go to Wayland and Xwayland, as in a user's Wayland session."""
        report = os.path.join(self.runtime_directory, "session")
        script = os.path.join(self.runtime_directory, "report-session.sh")
        with open(script, "w") as file:
            file.write(REPORT_SESSION)
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_directory)
        if self.session == "kwin":
            # The package's binary carries a file capability, which a container refuses to run; a
            # copy has none. The name stays: KWin loads its own Qt platform only under it.
            kwin = os.path.join(self.runtime_directory, "kwin_wayland")
            shutil.copyfile(shutil.which("kwin_wayland"), kwin)
            os.chmod(kwin, 0o755)
            self._start("kwin", [kwin, "--x11-display", INPUT_DISPLAY, "--socket", "wayland-lumaro",
                                 "--width", str(width), "--height", str(height), "--xwayland",
                                 "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities",
                                 f"sh {script} {report}"],
                        server=True, env=environment, start_new_session=True)
        else:
            environment["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{width}x{height}"
            private = ["unshare", "--mount"]
            if os.geteuid() != 0:
                private = ["unshare", "--user", "--map-root-user", "--mount"]
            # A D-Bus session of its own, inside: the outer one's socket is in the outer /tmp.
            self._start("mutter", private + ["sh", "-c", PRIVATE_TMP, "sh", "dbus-run-session",
                                             "--", "mutter", "--nested", "--wayland",
                                             "--wayland-display", "wayland-lumaro", "--sm-disable",
                                             "--", "sh", script, report, "stay"],
                        server=True, env=environment, cwd=self.runtime_directory,
                        start_new_session=True)
        wait_until(lambda: os.path.exists(report), timeout=30, what=self.session + "'s Xwayland")
        with open(report) as file:
            display, wayland, authority = file.read().split("\n")[:3]
        os.environ.update(DISPLAY=display, WAYLAND_DISPLAY=wayland,
                          XDG_RUNTIME_DIR=self.runtime_directory)
        if authority:
            os.environ["XAUTHORITY"] = authority

    def _start(self, name, command, server=False, **options):
        """Starts a program of the desktop; a `server`, the X server or the window manager, is
        one that ended() watches. (The bus launcher may end by itself, when a program of the
        session has had D-Bus start one already.)"""
        log = open(os.path.join(self.log_directory, name + ".log"), "ab")
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   **options)
        log.close()
        self.processes.append((name, process))
        if server:
            self.servers.append((name, process))
        if options.get("start_new_session"):
            self.groups.add(process.pid)
        return process

    def check(self):
        """Raises DesktopEnded if the X server or the window manager has ended."""
        reason = self.ended()
        if reason:
            raise DesktopEnded(reason)

    def ended(self):
        """Which of the X server and the window manager (or compositor) has ended, how, and the
        end of its log; or None. Once closed, what it was when close() began."""
        if self.closed:
            return self.ended_before_close
        for name, process in self.servers:
            status = process.poll()
            if status is not None:
                how = (f"was killed by {signal.Signals(-status).name}" if status < 0
                       else f"exited with status {status}")
                return f"{name} {how}; the end of its log:\n{self.log_tail(name)}"
        return None

    def log_tail(self, name, lines=20):
        with open(os.path.join(self.log_directory, name + ".log"), errors="replace") as log:
            return "".join(log.readlines()[-lines:]) or "(empty)\n"

    def log(self):
        texts = []
        for file_name in sorted(os.listdir(self.log_directory)):
            with open(os.path.join(self.log_directory, file_name), errors="replace") as log:
                texts.append(f"--- {file_name}\n{log.read()}")
        return "\n".join(texts)

    def close(self, keep_logs=False):
        global CURRENT
        if CURRENT is self:
            CURRENT = None
        self.ended_before_close = self.ended()
        self.closed = True
        # One after another, the X server last, so that no client sees its server go. A
        # compositor goes with what it started (Xwayland, its D-Bus session): its process group.
        for name, process in reversed(self.processes):
            self._signal(process, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                self._signal(process, signal.SIGKILL)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    print(f"{name} (process {process.pid}) outlived SIGKILL", file=sys.stderr)
        shutil.rmtree(self.runtime_directory, ignore_errors=True)
        if not keep_logs:
            shutil.rmtree(self.log_directory, ignore_errors=True)

    def _signal(self, process, how):
        try:
            if process.pid in self.groups:
                os.killpg(process.pid, how)
            elif process.poll() is None:
                process.send_signal(how)
        except ProcessLookupError:
            pass  # gone already


# --- The X server's view: the window manager's properties, geometry, input, pictures ----------

def active_window():
    match = re.search(r"window id # (0x[0-9a-f]+)", run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(match.group(1), 16) if match else 0


def wm_state(window):
    return run("xprop", "-id", str(window), "_NET_WM_STATE")


def client_geometry(window):
    """The window's client area on the screen: x, y, width, height."""
    info = run("xwininfo", "-id", str(window))
    value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
            value("Width"), value("Height"))


def frame_extents(window):
    """What the window manager's frame adds around the client area: left, right, top, bottom."""
    reply = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
    return tuple(int(number) for number in re.findall(r"\d+", reply.split("=", 1)[1]))


def key(*keys):
    run_input("xdotool", "key", "--clearmodifiers", "--delay", "60", *keys)


def type_text(text):
    run_input("xdotool", "type", "--delay", "80", text)


def move_pointer(x, y):
    # --sync waits for the pointer to move, which it never does when it is there already.
    where = dict(line.split("=")
                 for line in run_input("xdotool", "getmouselocation", "--shell").split())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        run_input("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y):
    move_pointer(x, y)
    run_input("xdotool", "click", "1")


def drag(start, end):
    move_pointer(*start)
    run_input("xdotool", "mousedown", "1")
    settle(0.1)
    move_pointer((start[0] + end[0]) // 2, end[1])
    settle(0.1)
    move_pointer(*end)
    settle(0.1)
    run_input("xdotool", "mouseup", "1")


def screenshot(path, keep=None):
    """The whole screen as a plain-text PPM file, read into rows of (r, g, b); also kept as the
    PNG file `keep` where given."""
    run_input("import", "-window", "root", "-depth", "8", "-compress", "none", "ppm:" + path)
    if keep:
        run("convert", path, keep)
    with open(path) as picture:
        numbers = picture.read().split()
    assert numbers[0] == "P3"
    width, height = int(numbers[1]), int(numbers[2])
    values = list(map(int, numbers[4:]))
    return [[tuple(values[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


# --- The accessibility tree --------------------------------------------------------------------

def role(node):
    return node.get_role_name()


def name(node):
    return node.get_name()


def states(node):
    state_set = node.get_state_set()
    return {Atspi.StateType(value).value_nick for value in range(Atspi.StateType.LAST_DEFINED)
            if state_set.contains(Atspi.StateType(value))}


def extents(node):
    box = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return (box.x, box.y, box.width, box.height)


def centre(node):
    x, y, width, height = extents(node)
    return x + width // 2, y + height // 2


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node, into_lists=False):
    for child in children(node):
        if child is None:
            continue
        yield child
        if into_lists or role(child) != "list":
            yield from descendants(child, into_lists)


def do_action(node, action_name):
    """Does the action of that name (as "Toggle"), as a screen reader or voice control does."""
    actions = node.get_action_iface()
    names = [actions.get_action_name(index) for index in range(actions.get_n_actions())]
    assert action_name in names, (action_name, names)
    actions.do_action(names.index(action_name))


def text_of(node):
    # Through the Text interface by name: newer AT-SPI's Accessible has a get_text() of its own,
    # without the range, which hides the interface's method on the object.
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


class Viewer:
    """The built program, copied with its dictionaries into a directory of its own and started
    as a user starts it; gone when closed.

    `platform` is the QT_QPA_PLATFORM it is given (None: none, as a user's session has), and
    `environment` sets other variables (None removes one). An `installed` program is started
    where it is, by that name, with the dictionaries it has."""

    def __init__(self, program, dictionaries, platform="xcb", environment=None, arguments=(),
                 installed=False):
        if installed:
            self.directory = None
            executable = program
        else:
            self.directory = tempfile.mkdtemp(prefix="lumaro-desktop-")
            # A copy, not a link: the program finds its dictionaries beside its own file.
            executable = os.path.join(self.directory, "Lumaro")
            shutil.copy(program, executable)
            for file_name, text in dictionaries.items():
                with open(os.path.join(self.directory, file_name), "wb") as file:
                    file.write(text.encode("utf-8"))
        variables = dict(os.environ, QT_QPA_PLATFORM=platform, QT_ACCESSIBILITY="1",
                         QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8",
                         QT_SCALE_FACTOR=None, **(environment or {}))
        variables = {name: value for name, value in variables.items() if value is not None}
        self.process = subprocess.Popen([executable, *arguments], cwd=self.directory,
                                        env=variables, stdin=subprocess.DEVNULL)
        self.events = []
        self._listener = None

    def path(self, file_name):
        return os.path.join(self.directory, file_name)

    def x_windows(self):
        """Every X window of the program on DISPLAY (none on Wayland)."""
        found = run_command(["xdotool", "search", "--all", "--pid", str(self.process.pid),
                             "--name", "."], check=False)
        return [int(line) for line in found.split()]

    # The program's windows, by their title, as X windows and as accessible frames.
    def x_window(self, title="Quorvel"):
        def find():
            found = run_command(["xdotool", "search", "--all", "--pid", str(self.process.pid),
                                 "--name", "^" + re.escape(title) + "$"], check=False)
            # The frame the window manager reparented is the one it lists as a client.
            ids = [int(line) for line in found.split()]
            clients = run("xprop", "-root", "_NET_CLIENT_LIST")
            listed = [i for i in ids if hex(i) in clients]
            return listed[0] if listed else None
        return wait_until(find, what="the X window " + title)

    def application(self):
        def find():
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(index)
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None
        app = wait_until(find, what="the program on the accessibility bus")
        app.clear_cache()
        return app

    def top_level(self, title="Quorvel"):
        def find():
            for node in children(self.application()):
                if node is not None and name(node) == title and "showing" in states(node):
                    return node
            return None
        return wait_until(find, what="the accessible window " + title)

    def control(self, wanted_role, wanted_name=None, top_title="Quorvel"):
        """The one control of that role (and name) in the window."""
        found = [node for node in descendants(self.top_level(top_title))
                 if role(node) == wanted_role and (wanted_name is None or name(node) == wanted_name)]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} controls {wanted_role} {wanted_name!r}")
        return found[0]

    def focused(self):
        """The control in the window that reports the focus. The list's rows are left aside (Qt
        reports the current row as focused even when the list is not), and so are fillers (a
        text box's viewport reports the focus of its box)."""
        nodes = [node for node in descendants(self.top_level())
                 if "focused" in states(node) and role(node) != "filler"]
        return nodes[0] if len(nodes) == 1 else None

    def rows(self):
        items = children(self.control("list"))
        return [name(item) for item in items if item is not None and role(item) == "list item"]

    # Focus events, as a screen reader hears them.
    def listen_to_focus(self):
        def heard(event):
            if event.detail1 == 1:
                try:
                    self.events.append((role(event.source), name(event.source)))
                except GLib.Error:
                    pass
        self._listener = Atspi.EventListener.new(heard)
        self._listener.register("object:state-changed:focused")
        pump(0.2)

    def close(self):
        if self._listener is not None:
            self._listener.deregister("object:state-changed:focused")
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)
