// What Qt takes, as the application object is made, from how and where the program was started:
// settled beforehand, where the user has not settled it.
#ifndef LUMARO_TOOLKIT_WINDOWSYSTEM_H
#define LUMARO_TOOLKIT_WINDOWSYSTEM_H

// In a Wayland session that has an X server as well (Xwayland: WAYLAND_DISPLAY and DISPLAY set),
// the program runs on X11 (Qt's xcb platform), and on Wayland only if the X server cannot be
// reached: Wayland lets no program keep its window above the others or place it. The user's
// QT_QPA_PLATFORM or -platform argument, where given, chooses instead. Before the application
// object; elsewhere than on X11 systems it does nothing.
void PreferX11InWaylandSessions(int argc, const char* const* argv);

// The windows' WM_CLASS is `instance` and the application's name, whatever name the program was
// started by: X11 desktops tie windows to their menu entry (StartupWMClass) and to the user's
// window rules by it. The user's -name argument or RESOURCE_NAME, where given, names the instance
// instead. Before the application object.
void SetX11InstanceName(int argc, const char* const* argv, const char* instance);

#endif
