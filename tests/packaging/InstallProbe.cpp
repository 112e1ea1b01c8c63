// Preloaded into an installed viewer (LD_PRELOAD): once the main window is shown,
// prints what it shows on standard output, one "probe:" line a fact, and quits.
// Boxes that pop up before the window (a dictionary that cannot be opened) are
// reported and closed, so the start-up carries on as it would for a user.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

void Report(const QString& line) {
    std::printf("probe: %s\n", qPrintable(line));
    std::fflush(stdout);
}

QString ShownText(const QWidget* box) {
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts.join(' ');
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
    // The selector starts on the first dictionary; choosing its other item shows the second.
    const auto* selector = window->findChild<QWidget*>("rgDBase");
    QRadioButton* other = nullptr;
    if (selector)
        for (QRadioButton* item : selector->findChildren<QRadioButton*>())
            if (!item->isChecked()) other = item;
    if (!other) return Report("missing rgDBase");
    other->click();
    QCoreApplication::processEvents();
    ReportList("Dict2", list);
}

void Poll(QTimer* timer) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) {
            Report("box " + ShownText(box));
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

void StartProbe() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] { Poll(timer); });
    timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
