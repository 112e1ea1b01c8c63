// The window's times, each beside the bare call it is built on, in one run:
//   LUMARO_BENCH_FILE=<large dictionary> ./WindowBench
// The large dictionary becomes LUMARO1.TXT beside this executable; LUMARO2.TXT is the sample.
// A keystroke is timed from the key event to the window painted once after it: the list
// rebuilt, its first row selected and shown, the value shown. "LaidOut" goes on until the
// list has also placed every row, which it does a batch at a time between events.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Dictionary.h"
#include "ListBox.h"
#include "Lookup.h"
#include "SystemFile.h"
#include "Unit1.h"

namespace {

// 1 letter, 3 letters, and a rare text, for each box.
const std::vector<std::string> kKeyTexts = {"a", "ion", "zygo"};
const std::vector<std::string> kValueTexts = {"a", "ion", "zygomatic"};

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

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        ShowAndPaint(*form);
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
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void Keystroke(benchmark::State& state, const char* boxName, const std::string& text,
               bool untilLaidOut) {
    TForm1& form = SharedForm();
    auto* box = form.findChild<QLineEdit*>(boxName);
    const QString typed = QString::fromStdString(text);
    const QString last = typed.right(1);
    const QScrollBar* listBar = form.ListBox1->verticalScrollBar();
    const auto laidOut = [&] {
        return listBar->maximum() + listBar->pageStep() >= form.ListBox1->model()->rowCount();
    };
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(typed.chopped(1));  // from code: no search
        box->setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, last);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, last);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QCoreApplication::processEvents();
        while (untilLaidOut && !laidOut()) QCoreApplication::processEvents();
    }
    state.counters["found"] = form.ListBox1->model()->rowCount();
    box->clear();
}

void RegisterSearches(const char* box, const char* boxName, TFilter filter,
                      const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        const std::string name = std::string(box) + "/\"" + text + "\"";
        benchmark::RegisterBenchmark(("BareFilter" + name).c_str(), BareFilter, filter, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Keystroke" + name).c_str(), Keystroke, boxName, text, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("KeystrokeLaidOut" + name).c_str(), Keystroke, boxName, text,
                                     true)
            ->Unit(benchmark::kMillisecond);
    }
}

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
    if (!LinkLargeDictionary()) return 1;

    // Start-up first: it makes and releases dictionaries of its own.
    benchmark::RegisterBenchmark("BareLoad/both files", BareLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/shown", StartUp)->Unit(benchmark::kMillisecond);
    RegisterSearches("Key", "eSearch1", FilterByKey, kKeyTexts);
    RegisterSearches("Value", "eSearch2", FilterByValue, kValueTexts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedForm.reset();
    return 0;
}
