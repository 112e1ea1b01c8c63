// Preloaded into an installed viewer (LD_PRELOAD): prints what the window shows on
// standard output, one "probe:" line a fact (Probe.h).
#include "Probe.h"

#include <QAbstractItemView>

#include <cstdio>

namespace {

void Report(const QString& line) {
    std::printf("probe: %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Dictionary `name` as the key list shows it: its row count and first key.
void ReportList(const QString& name, const QAbstractItemView* list) {
    const QAbstractItemModel* model = list->model();
    const int rows = model ? model->rowCount(list->rootIndex()) : 0;
    const QString first = rows > 0 ? model->index(0, 0, list->rootIndex()).data().toString() : "";
    Report(QString("%1 rows=%2 first=%3").arg(name).arg(rows).arg(first));
}

void Inspect(QWidget* window) {
    Report("version " + QCoreApplication::applicationVersion());
    Report("desktop " + QGuiApplication::desktopFileName());
    const QSize icon = window->windowIcon().actualSize(QSize(48, 48));
    Report(QString("icon %1x%2").arg(icon.width()).arg(icon.height()));
    const auto* list = window->findChild<QAbstractItemView*>("ListBox1");
    if (!list) return Report("missing ListBox1");
    ReportList("Dict1", list);
    if (!ShowSecondDictionary(window)) return Report("missing rgDBase");
    ReportList("Dict2", list);
}

void Start() { StartProbe(QCoreApplication::instance(), Report, Inspect); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
