// The application object, and the one place where errors are caught and shown.
#ifndef LUMARO_TOOLKIT_APPLICATION_H
#define LUMARO_TOOLKIT_APPLICATION_H

#include <QApplication>

#include <exception>
#include <utility>

// Shows `error` in the error box: what() of a std::exception, a general text for anything
// else. Never throws; returns when the user has closed the box.
void ShowException(std::exception_ptr error) noexcept;

// Runs `action`; an exception that escapes it ends it there and is shown in the error box.
template <typename Action>
void RunGuarded(Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

// Connects `signal` to `handler` through RunGuarded: what the handler throws is shown and
// goes no further, in particular not into the Qt code that emitted the signal.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)()) {
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        RunGuarded([receiver, handler] { (receiver->*handler)(); });
    });
}

// Qt's event loop is not written for exceptions: an event handler that throws has its
// exception shown here, and the loop goes on as if the event had not been handled.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    Q_DISABLE_COPY_MOVE(TApplication)

    bool notify(QObject* receiver, QEvent* event) override;
};

#endif
