// SPDX-License-Identifier: MIT
// Filling a list box through the toolkit against filling Qt's own list widget: the toolkit
// should add a constant per line (the code-page conversion), never a repaint or a lookup.
// Run: build/dev/bin/listbox_benchmark (offscreen; --benchmark_filter to pick cases).
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/QtBridge.h"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(int64_t n, const char* stem) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        lines.push_back(std::string(stem) + std::to_string(i));
    return lines;
}

// A host window holding one list box, made fresh for every batch.
struct ListInWindow {
    ListInWindow() {
        host.resize(400, 300);
        area.Attach(_KQxWindow{&host});
        list.Create(5201, &area, 0, 0, 300, 200, 0x15008300u);
    }
    ~ListInWindow() {
        list.Destroy();
        area.Detach();
    }
    QWidget host;
    CKQWindow area;
    CKQListBox list;
};

void ToolkitAddString(benchmark::State& state, const char* stem, unsigned codePage) {
    KqSetCodePage(codePage);
    const std::vector<std::string> lines = Lines(state.range(0), stem);
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = new ListInWindow;
        state.ResumeTiming();
        for (const std::string& line : lines)
            window->list.AddString(line.c_str());
        // Lines added may wait to go into the model together; a query puts them there, so
        // the clock counts them in.
        benchmark::DoNotOptimize(window->list.GetCount());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    KqSetCodePage(0);
}

void QtAddItem(benchmark::State& state) {
    const std::vector<std::string> lines = Lines(state.range(0), "Preset number ");
    for (auto _ : state) {
        state.PauseTiming();
        auto* widget = new QListWidget;
        state.ResumeTiming();
        for (const std::string& line : lines)
            widget->addItem(QString::fromLatin1(line.c_str()));
        state.PauseTiming();
        delete widget;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ToolkitAsciiLines(benchmark::State& state) { ToolkitAddString(state, "Preset number ", 1252); }
// Shift-JIS text goes through the converter for every line.
void ToolkitShiftJisLines(benchmark::State& state) {
    ToolkitAddString(state, "\x83\x76\x83\x8a\x83\x5a\x83\x62\x83\x67 ", 932);
}

BENCHMARK(QtAddItem)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolkitAsciiLines)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolkitShiftJisLines)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
