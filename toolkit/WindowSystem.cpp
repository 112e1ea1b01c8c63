#include "WindowSystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <string_view>

namespace {

// Whether one of Qt's own options that take a value, `-option` or `--option`, is given.
bool HasQtOption(int argc, const char* const* argv, std::string_view option) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i] ? argv[i] : "";
        if (argument.substr(0, 2) == "--") argument.remove_prefix(1);
        if (argument == option) return true;
    }
    return false;
}

}  // namespace

void PreferX11InWaylandSessions([[maybe_unused]] int argc,
                                [[maybe_unused]] const char* const* argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || HasQtOption(argc, argv, "-platform"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Qt tries the platforms in turn: a DISPLAY whose server has gone still lets the window open.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
#endif
}

void SetX11InstanceName(int argc, const char* const* argv, const char* instance) {
    if (!qEnvironmentVariableIsEmpty("RESOURCE_NAME") || HasQtOption(argc, argv, "-name")) return;
    qputenv("RESOURCE_NAME", QByteArray(instance));
}
