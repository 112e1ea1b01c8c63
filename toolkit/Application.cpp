#include "Application.h"

#include "Accessible.h"
#include "ErrorBox.h"
#include "ScreenText.h"

void ShowException(std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            ShowErrorBox(ScreenText(exception.what()));
        } catch (...) {
            ShowErrorBox(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Showing the box failed as well (no memory left): there is no one left to tell.
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
