// The window's times, each beside the bare call it is built on, in one run:
//   ./WindowBench            (LUMARO_BENCH_FILE names the large dictionary)
// The large dictionary becomes LUMARO1.TXT beside this executable; LUMARO2.TXT is the sample.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "Dictionary.h"
#include "KeyListModel.h"
#include "ListBox.h"
#include "Lookup.h"
#include "ScreenText.h"
#include "SystemFile.h"

namespace {

// 1 letter, 3 letters, and a rare text, for each box.
const std::vector<std::string> kKeyTexts = {"a", "ion", "zygo"};
const std::vector<std::string> kValueTexts = {"a", "ion", "zygomatic"};

using TFilter = TResultList (*)(int, std::string_view);

void BareFilter(benchmark::State& state, TFilter filter, const std::string& text) {
    std::size_t found = 0;
    for (auto _ : state) {
        TResultList result = filter(0, text);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

// The key list and the value box as the window shows them, without the form around them.
struct TShownList {
    TKeyListModel model;
    TListBox list;
    QPlainTextEdit value;

    TShownList() {
        list.setModel(&model);
        list.resize(159, 152);
        value.resize(280, 153);
        list.show();
        value.show();
    }

    void Show(TResultList result) {
        model.SetResult(std::move(result));
        list.SetItemIndex(0);
        const TKeyValue* entry = model.Entry(list.ItemIndex());
        value.setPlainText(entry ? ScreenText(entry->Value) : QString());
    }

    bool LaidOut() const {
        const QScrollBar* bar = list.verticalScrollBar();
        return bar->maximum() + bar->pageStep() >= model.rowCount();
    }
};

// Rebuilds the list from a fresh lookup and paints it: the keystroke without the form.
void ShownFilter(benchmark::State& state, TFilter filter, const std::string& text,
                 bool untilLaidOut) {
    TShownList shown;
    for (auto _ : state) {
        shown.Show(filter(0, text));
        QCoreApplication::processEvents();
        while (untilLaidOut && !shown.LaidOut()) QCoreApplication::processEvents();
        state.PauseTiming();
        shown.Show({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BareLoad(benchmark::State& state) {
    for (auto _ : state) {
        TDictionary first, second;
        LoadDictionaryFile("LUMARO1.TXT", first);
        LoadDictionaryFile("LUMARO2.TXT", second);
        benchmark::DoNotOptimize(first.Count() + second.Count());
    }
}

void RegisterSearches(const char* box, TFilter filter, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        const std::string name = std::string(box) + "/\"" + text + "\"";
        benchmark::RegisterBenchmark(("BareFilter" + name).c_str(), BareFilter, filter, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ListShown" + name).c_str(), ShownFilter, filter, text, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ListLaidOut" + name).c_str(), ShownFilter, filter, text,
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

    Dict1 = std::make_unique<TDictionary>();
    Dict2 = std::make_unique<TDictionary>();
    LoadDictionaryFile("LUMARO1.TXT", *Dict1);
    LoadDictionaryFile("LUMARO2.TXT", *Dict2);

    benchmark::RegisterBenchmark("BareLoad/both files", BareLoad)->Unit(benchmark::kMillisecond);
    RegisterSearches("Key", FilterByKey, kKeyTexts);
    RegisterSearches("Value", FilterByValue, kValueTexts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
