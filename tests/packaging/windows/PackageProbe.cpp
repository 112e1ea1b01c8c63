// Loaded into the unpacked Lumaro.exe as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS=lumaroprobe):
// writes what the window shows to the file named by LUMARO_PROBE_REPORT, in UTF-8, one fact a
// line (Probe.h). The window's place is the one Windows itself reports, frame included.
#include <windows.h>

#include "Probe.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QGenericPlugin>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

void Report(const QString& line) {
    QFile file(qEnvironmentVariable("LUMARO_PROBE_REPORT"));
    if (file.open(QIODevice::Append)) file.write((line + '\n').toUtf8());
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

// The manifest that Windows read before the program started, as settings, and the DPI awareness
// that the process has once both it and Qt have asked for one.
void ReportManifest() {
    const HRSRC resource = FindResourceW(nullptr, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    if (!resource) return Report("no manifest");
    const QString xml =
        QString::fromUtf8(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                          SizeofResource(nullptr, resource));
    const auto setting = [&xml](const char* pattern) {
        return QRegularExpression(pattern).match(xml).captured(1);
    };
    Report("manifest supportedOS=" + setting(R"re(<supportedOS Id="([^"]*)")re") +
           " dpiAwareness=" + setting(R"re(<dpiAwareness[^>]*>([^<]*)<)re") + " longPathAware=" +
           setting(R"re(<longPathAware[^>]*>([^<]*)<)re") + " common-controls=" +
           setting(R"re(name="Microsoft.Windows.Common-Controls" version="([^"]*)")re"));
    // Wine tells per-monitor awareness, not its version.
    const DPI_AWARENESS awareness =
        GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext());
    Report(QString("dpi awareness=") +
           (awareness == DPI_AWARENESS_PER_MONITOR_AWARE ? "per monitor" : "other"));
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
    ReportManifest();
    Report(NativeState(window));
    ReportStayOnTop(window);
    ReportShown("Dict1", window);
    if (!ShowSecondDictionary(window)) return Report("missing rgDBase");
    ReportShown("Dict2", window);
}

}  // namespace

class TPackageProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PackageProbe.json")

  public:
    QObject* create(const QString&, const QString&) override {
        // The timer is deleted by the application with its other generic plugins.
        return StartProbe(nullptr, Report, Inspect);
    }
};

#include "PackageProbe.moc"
