// Windows: Qt takes the sizing border of a frame for the invisible border that the desktop
// composes around windows since Windows 10. Where the desktop does not compose (Wine), that
// border is drawn, and the frame is the window's whole rectangle around its client area.
#include <windows.h>
// after windows.h, whose types it uses
#include <dwmapi.h>

#include <QGuiApplication>
#include <QWindow>

#include "FrameMargins.h"

QMargins DrawnFrameMargins(const QWindow& window) {
    BOOL composed = FALSE;
    if (QGuiApplication::platformName() != QLatin1String("windows") ||
        (SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed)) {
        return window.frameMargins();
    }
    const auto handle = reinterpret_cast<HWND>(window.winId());
    RECT frame;
    RECT client;
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &frame) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin)) {
        return window.frameMargins();
    }
    const QMargins native(origin.x - frame.left, origin.y - frame.top,
                          frame.right - (origin.x + client.right),
                          frame.bottom - (origin.y + client.bottom));
    const qreal ratio = window.devicePixelRatio();
    return QMargins(qRound(native.left() / ratio), qRound(native.top() / ratio),
                    qRound(native.right() / ratio), qRound(native.bottom() / ratio));
}
