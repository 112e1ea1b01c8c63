// The platform and the X11 instance name chosen before the application object, from the
// environment and the command line as the program finds them.
#include <QTest>

#include <vector>

#include "WindowSystem.h"

namespace {

using Arguments = std::vector<const char*>;

// Sets `name` to `value`, or unsets it for a null value.
void SetVariable(const char* name, const char* value) {
    // A null value and an empty one differ here: "" leaves the variable set but empty, which the
    // rows for an empty DISPLAY and an empty RESOURCE_NAME depend on.
    if (value)
        qputenv(name, QByteArray(value));
    else
        qunsetenv(name);
}

// Gives "(unset)" for a variable that is not set, since QCOMPARE takes a null and an empty
// QByteArray for equal and could not tell unset from empty.
QByteArray Variable(const char* name) {
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray("(unset)");
}

}  // namespace

class WindowSystemTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each data row, so the tests may change these four variables freely. isSet is
    // kept beside the value because an empty value alone would not say whether to set or unset the
    // variable again.
    void init() {
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "RESOURCE_NAME"})
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }

    void cleanup() {
        for (const Saved& variable : saved_)
            SetVariable(variable.name, variable.isSet ? variable.value.constData() : nullptr);
        // Without this the next init would append to the old entries, and the list would grow with
        // each row.
        saved_.clear();
    }

    void platform_data() {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        // A default QByteArray is null, whereas QByteArray("") is empty but not null. platform()
        // tells the two apart with isNull() and unsets the variable only for a null one.
        const QByteArray none;  // unset
        QTest::newRow("Wayland with Xwayland: X11, Wayland if it fails")
            << QByteArray("wayland-0") << QByteArray(":0") << none << QByteArrayList{}
            << QByteArray("xcb;wayland");
        QTest::newRow("Wayland alone stays Wayland")
            << QByteArray("wayland-0") << none << none << QByteArrayList{} << QByteArray("(unset)");
        QTest::newRow("an empty DISPLAY is none")
            << QByteArray("wayland-0") << QByteArray("") << none << QByteArrayList{}
            << QByteArray("(unset)");
        QTest::newRow("X11 alone is left to Qt")
            << none << QByteArray(":0") << none << QByteArrayList{} << QByteArray("(unset)");
        QTest::newRow("the user's QT_QPA_PLATFORM wins")
            << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland")
            << QByteArrayList{} << QByteArray("wayland");
        // "(unset)" is expected although both displays are there: a choice on the command line
        // leaves the variable untouched, where the first row gets "xcb;wayland".
        QTest::newRow("the user's -platform wins")
            << QByteArray("wayland-0") << QByteArray(":0") << none
            << QByteArrayList{"-platform", "wayland"} << QByteArray("(unset)");
        QTest::newRow("the user's --platform wins")
            << QByteArray("wayland-0") << QByteArray(":0") << none
            << QByteArrayList{"--platform", "wayland"} << QByteArray("(unset)");
        QTest::newRow("-platform without a value is no choice")
            << QByteArray("wayland-0") << QByteArray(":0") << none << QByteArrayList{"-platform"}
            << QByteArray("xcb;wayland");
        // The word "platform" is only the value of -name here, so it must not be taken for the
        // option.
        QTest::newRow("other arguments are no choice")
            << QByteArray("wayland-0") << QByteArray(":0") << none
            << QByteArrayList{"-name", "platform"} << QByteArray("xcb;wayland");
    }

    void platform() {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
        QSKIP("Only X11 systems have the xcb platform.");
#endif
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, expected);
        SetVariable("WAYLAND_DISPLAY", wayland.isNull() ? nullptr : wayland.constData());
        SetVariable("DISPLAY", display.isNull() ? nullptr : display.constData());
        SetVariable("QT_QPA_PLATFORM", platform.isNull() ? nullptr : platform.constData());
        // The pointers in argv lead into arguments_, so argv must be used before the next call of
        // Argv.
        const Arguments argv = Argv(arguments);
        // argv.data() has no null pointer after its last element, unlike the argv of main; the
        // count alone bounds it.
        PreferX11InWaylandSessions(static_cast<int>(argv.size()), argv.data());
        QCOMPARE(Variable("QT_QPA_PLATFORM"), expected);
    }

    void instanceName_data() {
        QTest::addColumn<QByteArray>("resourceName");
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none given") << QByteArray() << QByteArrayList{} << QByteArray("lumaro");
        QTest::newRow("an empty RESOURCE_NAME is none")
            << QByteArray("") << QByteArrayList{} << QByteArray("lumaro");
        QTest::newRow("the user's RESOURCE_NAME wins")
            << QByteArray("mine") << QByteArrayList{} << QByteArray("mine");
        QTest::newRow("the user's -name wins")
            << QByteArray() << QByteArrayList{"-name", "mine"} << QByteArray("(unset)");
    }

    void instanceName() {
        QFETCH(QByteArray, resourceName);
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, expected);
        // A null resourceName unsets the variable, so that a value from the surrounding session
        // cannot decide the row.
        SetVariable("RESOURCE_NAME", resourceName.isNull() ? nullptr : resourceName.constData());
        const Arguments argv = Argv(arguments);
        SetX11InstanceName(static_cast<int>(argv.size()), argv.data(), "lumaro");
        QCOMPARE(Variable("RESOURCE_NAME"), expected);
    }

  private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool isSet;
    };

    // The program's name, then `arguments`.
    Arguments Argv(const QByteArrayList& arguments) {
        // The member keeps the strings alive after the return, for argv holds bare pointers to
        // their bytes. Another call replaces the list and ends the life of the earlier pointers.
        arguments_ = arguments;
        // Element 0 is the program's name, as in main: {"-platform", "wayland"} gives a count of
        // 3, with the option at index 1.
        Arguments argv{"Lumaro"};
        for (const QByteArray& argument : arguments_) argv.push_back(argument.constData());
        return argv;
    }

    QList<Saved> saved_;
    QByteArrayList arguments_;
};

// No application object is created, as the functions under test belong before it; they need only
// the environment and the arguments.
QTEST_APPLESS_MAIN(WindowSystemTest)
#include "WindowSystemTest.moc"
