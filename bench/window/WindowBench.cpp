// The window's times, each beside the bare call it is built on, in one run:
//   LUMARO_BENCH_FILE=<large dictionary> ./WindowBench
// The large dictionary becomes LUMARO1.TXT beside this executable; LUMARO2.TXT is the sample.
//
// A keystroke in a search box is timed from the key event to one of three points:
//   handled  the handler has returned: the list rebuilt, its first row selected, the value
//            text set (the key event is sent, so all of this happens inside the send);
//   painted  the window has also painted, the list showing its new first rows (after a large
//            result still being laid out, the list places the new rows in its next pass
//            between events, and paints once before that without them);
//   laidOut  the list has also placed every row, which it does a batch at a time between
//            events.
// "bare" is the lookup the handler makes, alone. Start-up is timed to the window "created"
// (the dictionaries loaded and the first shown) and "shown" (painted on screen), beside the
// bare load of both files. A table of each time against its bare call ends the output.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Dictionaries.h"
#include "ListBox.h"
#include "Lookup.h"
#include "internal/Scan.h"
#include "internal/SystemFile.h"
#include "Unit1.h"

namespace {

// 1 letter, 3 letters, and a rare text, for each box; LUMARO_BENCH_KEY_TEXTS and
// LUMARO_BENCH_VALUE_TEXTS, where set, list others, separated by spaces.
std::vector<std::string> TextsFrom(const char* variable, std::vector<std::string> texts) {
    const char* listed = std::getenv(variable);
    if (!listed) return texts;
    texts.clear();
    std::istringstream words(listed);
    for (std::string word; words >> word;) texts.push_back(word);
    return texts;
}

void ShowAndPaint(TForm1& form) {
    form.show();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The window the keystrokes go to, made once the start-up benchmark is done with its own.
std::unique_ptr<TForm1> sharedForm;

TForm1& SharedForm() {
    if (!sharedForm) {
        sharedForm = std::make_unique<TForm1>();
        Form1 = sharedForm.get();
        ShowAndPaint(*sharedForm);
    }
    return *sharedForm;
}

void BareLoad(benchmark::State& state) {
    for (auto _ : state) {
        TDictionary first, second;
        LoadDictionaryFile("LUMARO1.TXT", first);
        LoadDictionaryFile("LUMARO2.TXT", second);
        benchmark::DoNotOptimize(first.Count() + second.Count());
    }
}

void StartUp(benchmark::State& state, bool untilShown) {
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        if (untilShown) ShowAndPaint(*form);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

using TFilter = TResultList (*)(int, std::string_view);

void BareFilter(benchmark::State& state, TFilter filter, const std::string& text) {
    SharedForm();  // its start-up loads the dictionaries
    std::size_t found = 0;
    for (auto _ : state) {
        TResultList result = filter(0, text);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = static_cast<double>(found);
}

enum class TUntil { Handled, Painted, LaidOut };

// Tells whether the list has painted since Reset() with its first row in place.
class TRowsPainted : public QObject {
  public:
    explicit TRowsPainted(TListBox& list) : list_(list) {
        list.viewport()->installEventFilter(this);
    }
    ~TRowsPainted() override { list_.viewport()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(TRowsPainted)

    void Reset() { painted_ = false; }
    bool Painted() const { return painted_; }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QModelIndex first = list_.model()->index(0, 0);
            painted_ = painted_ || !first.isValid() || !list_.visualRect(first).isEmpty();
        }
        return false;
    }

  private:
    TListBox& list_;
    bool painted_ = false;
};

void Keystroke(benchmark::State& state, const char* boxName, const std::string& text,
               TUntil until) {
    TForm1& form = SharedForm();
    auto* box = form.findChild<QLineEdit*>(boxName);
    const QString typed = QString::fromStdString(text);
    const QString last = typed.right(1);
    const QScrollBar* listBar = form.ListBox1->verticalScrollBar();
    // The scroll bar, which counts rows, reaches the last one; every row's place follows from
    // its number.
    const auto laidOut = [&] {
        return listBar->maximum() + listBar->pageStep() >= form.ListBox1->model()->rowCount();
    };
    TRowsPainted rowsPainted(*form.ListBox1);
    for (auto _ : state) {
        state.PauseTiming();
        // Also paints what the previous keystroke left unpainted.
        box->setText(typed.chopped(1));  // from code: no search
        box->setFocus();
        QCoreApplication::processEvents();
        rowsPainted.Reset();
        state.ResumeTiming();

        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, last);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, last);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        if (until == TUntil::Handled) continue;
        do QCoreApplication::processEvents();
        while (!rowsPainted.Painted());
        if (until == TUntil::LaidOut)
            while (!laidOut()) QCoreApplication::processEvents();
    }
    state.counters["found"] = form.ListBox1->model()->rowCount();
    box->clear();
    QCoreApplication::processEvents();
}

void RegisterSearches(const char* box, const char* boxName, TFilter filter,
                      const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        const std::string name = std::string(box) + "/\"" + text + "\"/";
        benchmark::RegisterBenchmark((name + "bare").c_str(), BareFilter, filter, text)
            ->Unit(benchmark::kMillisecond);
        const std::pair<const char*, TUntil> points[] = {{"handled", TUntil::Handled},
                                                         {"painted", TUntil::Painted},
                                                         {"laidOut", TUntil::LaidOut}};
        for (const auto& [point, until] : points)
            benchmark::RegisterBenchmark((name + point).c_str(), Keystroke, boxName, text, until)
                ->Unit(benchmark::kMillisecond);
    }
}

// The console output, and at its end each time as a multiple of the "bare" time of its group
// (the name up to its last "/"). With repetitions, the medians count.
class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median) continue;
            const std::string name = run.run_name.str();
            const std::size_t cut = name.rfind('/');
            Time(name.substr(0, cut), name.substr(cut + 1)) = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %10s %20s %20s %20s\n", "ms (x bare)", "bare", "handled / created",
                    "painted / shown", "laidOut");
        for (const std::string& group : groups_) {
            const std::map<std::string, double>& times = times_[group];
            const double bare = times.at("bare");
            std::printf("%-22s %10.3f", group.c_str(), bare);
            // Start-up's "created" and "shown" stand in the handled and painted columns.
            for (const auto& [point, orPoint] : kColumns) {
                auto found = times.find(point);
                if (found == times.end()) found = times.find(orPoint);
                if (found == times.end()) {
                    std::printf(" %20s", "");
                    continue;
                }
                std::printf(" %10.3f (%5.2fx)", found->second, found->second / bare);
            }
            std::printf("\n");
        }
    }

  private:
    static constexpr std::pair<const char*, const char*> kColumns[] = {
        {"handled", "created"}, {"painted", "shown"}, {"laidOut", "laidOut"}};

    double& Time(const std::string& group, const std::string& point) {
        if (!times_.count(group)) groups_.push_back(group);
        return times_[group][point];
    }

    std::vector<std::string> groups_;  // in the order they ran
    std::map<std::string, std::map<std::string, double>> times_;
};

// Puts the large dictionary beside the executable as LUMARO1.TXT.
bool LinkLargeDictionary() {
    const char* file = std::getenv("LUMARO_BENCH_FILE");
    if (!file || !std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "LUMARO_BENCH_FILE must name the large dictionary\n");
        return false;
    }
    const std::filesystem::path link =
        std::filesystem::path(std::string(DirectoryOf(ExecutablePath()))) / "LUMARO1.TXT";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(std::filesystem::absolute(file), link);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("scan kernels", scan::Kernels().name);
    if (!LinkLargeDictionary()) return 1;

    // Start-up first: it makes and releases dictionaries of its own.
    benchmark::RegisterBenchmark("StartUp/bare", BareLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/created", StartUp, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/shown", StartUp, true)->Unit(benchmark::kMillisecond);
    RegisterSearches("Key", "eSearch1", FilterByKey,
                     TextsFrom("LUMARO_BENCH_KEY_TEXTS", {"a", "ion", "zygo"}));
    RegisterSearches("Value", "eSearch2", FilterByValue,
                     TextsFrom("LUMARO_BENCH_VALUE_TEXTS", {"a", "ion", "zygomatic"}));
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    sharedForm.reset();
    return 0;
}
