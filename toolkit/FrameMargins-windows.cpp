// Windows: the frame the user sees is the one the window manager reports, the window's extended
// frame bounds. Since Windows 10 the window's rectangle also holds an invisible sizing border
// around that frame, which the desktop composes. Where the window manager reports no bounds, or
// bounds that are the whole rectangle (Wine, which draws its border itself whether or not it
// reports composition), the frame is that rectangle.
#include <windows.h>
// after windows.h, whose types it uses
#include <dwmapi.h>

#include <QGuiApplication>
#include <QWindow>

#include "FrameMargins.h"

QMargins DrawnFrameMargins(const QWindow& window) {
    if (QGuiApplication::platformName() != QLatin1String("windows")) return window.frameMargins();
    const auto handle = reinterpret_cast<HWND>(window.winId());
    RECT frame;
    RECT client;
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &frame) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin)) {
        return window.frameMargins();
    }
    RECT bounds;
    if (SUCCEEDED(
            DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)) &&
        !IsRectEmpty(&bounds)) {
        frame = bounds;
    }
    const QMargins native(origin.x - frame.left, origin.y - frame.top,
                          frame.right - (origin.x + client.right),
                          frame.bottom - (origin.y + client.bottom));
    const qreal ratio = window.devicePixelRatio();
    return QMargins(qRound(native.left() / ratio), qRound(native.top() / ratio),
                    qRound(native.right() / ratio), qRound(native.bottom() / ratio));
}
