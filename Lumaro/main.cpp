#include <QIcon>

#include "Application.h"
#include "StartupTimeline.h"
#include "Unit1.h"
#include "WindowSystem.h"

int main(int argc, char* argv[]) {
    MarkStartupStep("main");
    PreferX11InWaylandSessions(argc, argv);
    // The menu entry's StartupWMClass, and the installed command's name, whether the program is
    // started as bin/lumaro or as lib/lumaro/Lumaro.
    QApplication::setApplicationName(QStringLiteral("Lumaro"));
    SetX11InstanceName(argc, argv, "lumaro");
    TApplication application(argc, argv);
    MarkStartupStep("application");
    QApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));
    // Lets the desktop match the window to its menu entry and icon (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMARO_APP_ID));
    QApplication::setWindowIcon(QIcon(":/icons/lumaro.png"));
    TForm1 form;
    Form1 = &form;
    form.show();
    MarkStartupStep("shown");
    return application.exec();
}
