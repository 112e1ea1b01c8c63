// Loaded into the unpacked Lumaro.exe as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS=lumaroprobe):
// once the main window is shown, writes what it shows to the file named by LUMARO_PROBE_REPORT,
// in UTF-8, one fact a line, and quits. Boxes that pop up before the window (a dictionary that
// cannot be opened) are reported and closed, so the start-up carries on as it would for a user.
// The window's place is the one Windows itself reports, frame included.
#include <windows.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

namespace {

void Report(const QString& line) {
    QFile file(qEnvironmentVariable("LUMARO_PROBE_REPORT"));
    if (file.open(QIODevice::Append)) file.write((line + '\n').toUtf8());
}

QString ShownText(const QWidget* box) {
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts.join(' ');
}

// The dictionary the window shows: its keys, and the value shown.
void ReportShown(const QString& name, const QWidget* window) {
    const auto* list = window->findChild<QAbstractItemView*>("ListBox1");
    const auto* value = window->findChild<QPlainTextEdit*>("mResultValue");
    if (!list || !list->model() || !value) return Report("missing ListBox1 or mResultValue");
    QStringList keys;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        keys << list->model()->index(row, 0).data().toString();
    Report(name + " keys=" + keys.join('|'));
    Report(name + " value=" + value->toPlainText());
}

// The native window: its rectangle on the screen, whether it is shown and whether it stays on top.
QString NativeState(const QWidget* window) {
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT frame{};
    GetWindowRect(handle, &frame);
    const bool topmost = GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST;
    return QString("frame=%1,%2 %3x%4 visible=%5 topmost=%6")
        .arg(frame.left)
        .arg(frame.top)
        .arg(frame.right - frame.left)
        .arg(frame.bottom - frame.top)
        .arg(IsWindowVisible(handle) ? 1 : 0)
        .arg(topmost ? 1 : 0);
}

// "Stay on top" on and off again, as a click does it.
void ReportStayOnTop(QWidget* window) {
    auto* stayOnTop = window->findChild<QCheckBox*>("CheckBox1");
    if (!stayOnTop) return Report("missing CheckBox1");
    for (const char* step : {"on", "off"}) {
        stayOnTop->click();
        QCoreApplication::processEvents();
        Report(QString("stay on top %1: ").arg(step) + NativeState(window));
    }
}

void Inspect(QWidget* window) {
    Report("title=" + window->windowTitle());
    Report(NativeState(window));
    ReportStayOnTop(window);
    ReportShown("Dict1", window);
    // The selector starts on the first dictionary; choosing its other item shows the second.
    QRadioButton* other = nullptr;
    if (const auto* selector = window->findChild<QWidget*>("rgDBase"))
        for (QRadioButton* item : selector->findChildren<QRadioButton*>())
            if (!item->isChecked()) other = item;
    if (!other) return Report("missing rgDBase");
    other->click();
    QCoreApplication::processEvents();
    ReportShown("Dict2", window);
}

void Poll(QTimer* timer) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) {
            Report("box " + ShownText(box));
            Report("box-title=" + box->windowTitle());
            box->reject();
            return;
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "Form1" && widget->isVisible()) {
            timer->stop();
            Inspect(widget);
            QCoreApplication::quit();
            return;
        }
    }
}

}  // namespace

class TPackageProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PackageProbe.json")

  public:
    QObject* create(const QString&, const QString&) override {
        auto* timer = new QTimer;  // deleted by the application with its other generic plugins
        QObject::connect(timer, &QTimer::timeout, timer, [timer] { Poll(timer); });
        timer->start(20);
        return timer;
    }
};

#include "PackageProbe.moc"
