// Times a start of the program as its user meets it, from outside: from the exec to the moment
// the X server's pixels over the key list show rows of text, polled about every half millisecond.
//
//   FirstPaint place -- PROGRAM [ARGUMENT...]
//       starts the program, waits for its window "Quorvel", and prints where on the screen its
//       client area starts ("X Y"); the rounds then look there.
//   FirstPaint paint X Y -- PROGRAM [ARGUMENT...]
//       prints "MS USER_MS SYSTEM_MS RESIDENT_KB": the time to the painted rows, and the CPU time
//       the program had used and the memory it held then; with LUMARO_STARTUP_TIMELINE set, the
//       program's own steps follow, one "STEP MS" a line, in milliseconds since the exec.
//   FirstPaint exit -- PROGRAM [ARGUMENT...]
//       prints the time from the exec to the program's exit ("cat FILE", the reference), its
//       output thrown away.
//
// The program is killed once its rows are painted, and the round ends when it is gone and the
// screen over the key list no longer shows rows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Rows 2 to 4 of the key list in the window's client area, inside its frame: the list lies at
// (1, 83), 159 pixels wide, and each row is 13 pixels high. The first row is left out, since it
// is drawn selected.
constexpr int kProbeLeft = 10, kProbeTop = 83 + 14, kProbeWidth = 110, kProbeHeight = 38;

double MsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "FirstPaint: %s\n", why.c_str());
    std::exit(1);
}

// Rows of text: mostly a light background with some dark glyph pixels. The bare screen is black,
// and the window's own background, before the list is painted, has no dark pixels.
bool ShowsRows(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, kProbeWidth, kProbeHeight,
                              AllPlanes, ZPixmap);
    if (!image) return false;
    int light = 0, dark = 0;
    for (int row = 0; row < kProbeHeight; ++row)
        for (int column = 0; column < kProbeWidth; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned long red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                                blue = pixel & 0xFF;
            if (red >= 0xE0 && green >= 0xE0 && blue >= 0xE0) ++light;
            if (red <= 0x80 && green <= 0x80 && blue <= 0x80) ++dark;
        }
    XDestroyImage(image);
    const int all = kProbeWidth * kProbeHeight;
    return light * 2 >= all && dark * 200 >= all && dark * 3 <= all;
}

struct TChild {
    pid_t pid = -1;
    int errors = -1;  // the read end of its standard error, when captured
};

TChild Start(char** command, bool quiet, bool captureErrors) {
    int pipeEnds[2] = {-1, -1};
    if (captureErrors && pipe(pipeEnds) != 0) Fail("pipe");
    const pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
        }
        if (captureErrors) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        execvp(command[0], command);
        _exit(127);
    }
    if (captureErrors) close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// User and system CPU time of a running process, in milliseconds, all its threads together.
std::pair<double, double> CpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field) values.push_back(field);
    if (values.size() < 13) return {0, 0};
    const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return {std::stod(values[11]) * tick, std::stod(values[12]) * tick};
}

// The resident memory of a running process in kB, or -1.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    return -1;
}

void Stop(const TChild& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

// Window `window` or one below it named `name`; 0 if none.
Window Named(Display* display, Window window, const char* name) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) && windowName) {
        const bool found = std::strcmp(windowName, name) == 0;
        XFree(windowName);
        if (found) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = Named(display, children[i], name);
    if (children) XFree(children);
    return found;
}

int Place(Display* display, char** command) {
    const TChild child = Start(command, true, false);
    const auto start = TClock::now();
    Window window = 0;
    while (!(window = Named(display, DefaultRootWindow(display), "Quorvel"))) {
        if (MsSince(start) > 20000) Fail("no window \"Quorvel\" within 20 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Placed by the window manager, and painted.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &unused);
    const bool rows = ShowsRows(display, x + kProbeLeft, y + kProbeTop);
    Stop(child);
    if (!rows) Fail("the key list shows no rows where they were looked for");
    std::printf("%d %d\n", x, y);
    return 0;
}

int Paint(Display* display, int x, int y, char** command) {
    x += kProbeLeft;
    y += kProbeTop;
    const auto clear = TClock::now();
    while (ShowsRows(display, x, y)) {
        if (MsSince(clear) > 10000) Fail("rows are still shown from before");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool timeline = std::getenv("LUMARO_STARTUP_TIMELINE") != nullptr;
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    const auto start = TClock::now();
    const TChild child = Start(command, true, timeline);
    while (!ShowsRows(display, x, y)) {
        if (MsSince(start) > 60000) {
            Stop(child);
            Fail("no rows within 60 s");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double ms = MsSince(start);
    const auto [user, system] = CpuMs(child.pid);
    const long resident = ResidentKb(child.pid);
    Stop(child);
    std::printf("%.1f %.0f %.0f %ld\n", ms, user, system, resident);
    if (timeline) {
        // Lines "lumaro-startup: STEP NANOSECONDS", the clock being CLOCK_MONOTONIC; the first of
        // each step counts.
        std::string errors;
        char buffer[4096];
        for (ssize_t got; (got = read(child.errors, buffer, sizeof buffer)) > 0;)
            errors.append(buffer, static_cast<std::size_t>(got));
        const double startedNs = started.tv_sec * 1e9 + started.tv_nsec;
        std::istringstream lines(errors);
        std::map<std::string, bool> seen;
        for (std::string line; std::getline(lines, line);) {
            constexpr std::string_view kPrefix = "lumaro-startup: ";
            if (line.compare(0, kPrefix.size(), kPrefix) != 0) continue;
            const std::size_t space = line.rfind(' ');
            const std::string step = line.substr(kPrefix.size(), space - kPrefix.size());
            if (seen[step]) continue;
            seen[step] = true;
            std::printf("%s %.1f\n", step.c_str(),
                        (std::stod(line.substr(space + 1)) - startedNs) / 1e6);
        }
    }
    return 0;
}

int Exit(char** command) {
    const auto start = TClock::now();
    const TChild child = Start(command, true, false);
    int status = 0;
    waitpid(child.pid, &status, 0);
    std::printf("%.2f\n", MsSince(start));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int dashes = 1;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0) ++dashes;
    if (argc < 2 || dashes + 1 >= argc) Fail("usage: FirstPaint place|paint X Y|exit -- COMMAND");
    char** command = argv + dashes + 1;
    const std::string mode = argv[1];
    if (mode == "exit") return Exit(command);
    Display* display = XOpenDisplay(nullptr);
    if (!display) Fail("cannot open the display");
    if (mode == "place") return Place(display, command);
    if (mode == "paint" && dashes == 4)
        return Paint(display, std::atoi(argv[2]), std::atoi(argv[3]), command);
    Fail("usage: FirstPaint place|paint X Y|exit -- COMMAND");
}
