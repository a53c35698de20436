// SPDX-License-Identifier: MIT
// The preset list at 1,000 to 100,000 presets, through the real module and toolkit, each
// gesture beside the same gesture on Qt's own list widget in the same run.
//
// The bar runs over a small in-memory store (one folder per fill, names of 15 to 60
// characters) with the preset list sized so that about 18 % of the lines are too wide for
// it and get a tooltip. Qt's side is a list widget with uniform item sizes holding the same
// texts; its fill measures every line once, as a list that gives wide lines a tooltip must.
//
//   refill    the bar shows a folder of new names     Qt: clear, add and measure every line,
//                                                       lay the list out
//   reselect  the bar shows the same folder again     Qt: the same as refill
//   unchanged the same as reselect                    Qt: the lines put into a list in one
//                                                       insertItems, none measured
//   wheel     one wheel notch over the list           Qt: the same notch
//   drag      one move of the scroll bar's thumb      Qt: the same move
//   tooltips  the tooltips rebuilt, nothing changed   Qt: one width measure per line
//   firsttips the same rebuild with nothing measured  Qt: the same as tooltips
//             before (the widths kept are let go)
//   show      the store asks to show the last preset  Qt: find the line by its record, select it
//
// Run: build/release/bin/preset_list_benchmark [SIZE...] [--ops refill,wheel,...]
// (offscreen unless QT_QPA_PLATFORM says otherwise; Release build for meaningful numbers).
#include "bench/BenchHost.h"
#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "framework/ListBoxSite.h"
#include "framework/PopupListSite.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/PresetRecord.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQWindow.h"
#include "module/ModuleFrame.h"
#include "panel/PresetsPanel.h"
#include "platform/kernel/kqkernel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

extern "C" HRESULT32 YRCreateInstance(IPanelElement** out);

namespace {

// ---- A host with a store and nothing else ---------------------------------------------------

using bench::Counted;

// Records are kept folder by folder, so that enumerating one folder walks only its own.
class MemoryStore final : public IPresetStore, Counted {
public:
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IPresetStore::iid)) {
            AddRef();
            *out = static_cast<IPresetStore*>(this);
            return KQ_OK;
        }
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }

    // Adds a folder of the given names; returns its records in order.
    const std::vector<PresetRecord*>& AddFolder(const std::string& folder,
                                               const std::vector<std::string>& names) {
        Range& range = ranges[folder];
        range.begin = records.size();
        for (const std::string& name : names) {
            auto record = std::make_unique<PresetRecord>();
            record->SetFolderName(folder.c_str());
            record->SetName(name.c_str());
            record->SetLocation("memory");
            records.push_back(std::move(record));
        }
        range.end = records.size();
        folderRecords[folder].clear();
        for (size_t i = range.begin; i < range.end; ++i)
            folderRecords[folder].push_back(records[i].get());
        folders.push_back(folder);
        return folderRecords[folder];
    }

    HRESULT32 GetFolderNames(ByteStringList* names) override {
        for (const std::string& folder : folders)
            if (auto* name = new (std::nothrow) ByteString(folder.c_str()))
                names->AddTail(name);
        return KQ_OK;
    }
    PresetCursor GetFirstPreset() override { return records.empty() ? 0 : 1; }
    int32_t GetNextPreset(PresetCursor* cursor, const char* folderName, ByteString*,
                          PresetRecord** record) override {
        *record = nullptr;
        auto range = ranges.find(folderName ? folderName : "");
        size_t at = *cursor - 1;
        if (range == ranges.end() || at >= range->second.end) {
            *cursor = 0;
            return 0;
        }
        at = std::max(at, range->second.begin);
        *record = records[at].get();
        *cursor = at + 1 < range->second.end ? static_cast<PresetCursor>(at + 2) : 0;
        return 1;
    }
    HRESULT32 PlayPreset(PresetRecord*, IPlayer*, int32_t) override { return KQ_OK; }
    HRESULT32 Organize(CKQWindow*) override { return KQ_OK; }
    HRESULT32 AddPlace(CKQWindow*, IPlayer*, int32_t) override { return KQ_OK; }
    HRESULT32 AddSink(IPresetStoreSink*) override { return KQ_OK; }
    HRESULT32 RemoveSink(IPresetStoreSink*) override { return KQ_OK; }
    HRESULT32 NewFolder(CKQWindow*, int32_t) override { return KQ_OK; }
    HRESULT32 ExportFolder(CKQWindow*, const char*) override { return KQ_OK; }
    HRESULT32 DeleteFolder(CKQWindow*, const char*) override { return KQ_OK; }
    HRESULT32 ExportPreset(CKQWindow*, PresetRecord*) override { return KQ_OK; }
    int32_t EditPreset(CKQWindow*, PresetRecord*) override { return 0; }
    HRESULT32 DeletePreset(PresetRecord*) override { return KQ_OK; }
    HRESULT32 Commit() override { return KQ_OK; }
    HRESULT32 SetCurrentFolder(const char* folderName) override {
        current = folderName ? folderName : "";
        return KQ_OK;
    }
    const char* GetCurrentFolder() override { return current.c_str(); }
    PtrList* GetCategoryList() override { return nullptr; }
    int32_t IsPresetActive() override { return 0; }

private:
    struct Range {
        size_t begin = 0, end = 0;
    };
    std::vector<std::unique_ptr<PresetRecord>> records;
    std::map<std::string, Range> ranges;
    std::map<std::string, std::vector<PresetRecord*>> folderRecords;
    std::vector<std::string> folders;
    std::string current;
};

using bench::Host;
using bench::Site;

// ---- Texts and timing -----------------------------------------------------------------------

// Names of 15 to 60 characters, each one distinct by its serial.
std::vector<std::string> Names(size_t n, uint32_t seed) {
    static const char* words[] = {"Morning", "Jazz",  "Radio", "Late", "Set",     "Blue",
                                  "Note",    "Encore", "Live", "Club", "Evening", "Session",
                                  "Studio",  "Remix", "Acoustic", "Night", "Drive", "Sunday"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(15, 60);
    std::uniform_int_distribution<size_t> word(0, sizeof words / sizeof *words - 1);
    std::vector<std::string> names;
    names.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        std::string serial = " #" + std::to_string(seed) + "." + std::to_string(i);
        size_t target = static_cast<size_t>(length(random));
        std::string name;
        while (name.size() + serial.size() < target)
            name += std::string(name.empty() ? "" : " ") + words[word(random)];
        name += serial;
        if (name.size() > target && target > serial.size())
            name.erase(target - serial.size(), name.size() - target);
        names.push_back(name);
    }
    return names;
}

using Clock = std::chrono::steady_clock;

// Median of repeated runs, each run set up by `prepare` outside the clock. Stops after
// `budget` seconds of measured time or `most` runs, and always runs at least once.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& run,
                int most = 15, double budget = 1.0) {
    std::vector<double> times;
    double total = 0;
    while (static_cast<int>(times.size()) < most && (times.empty() || total < budget)) {
        if (prepare)
            prepare();
        auto start = Clock::now();
        run();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        times.push_back(seconds * 1000.0);
        total += seconds;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Wheel(QWidget* viewport, int notches) {
    QPoint at(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

// The thumb moved by the mouse: the slider is down and follows the pointer.
void DragThumb(QScrollBar* bar, int position) {
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
}

struct Row {
    std::string op;
    size_t n;
    double bar;
    double qt;
};

// ---- One size -------------------------------------------------------------------------------

class Run {
public:
    Run(size_t n, KQxFontHandle siteFont) : count(n), site(store, &window, siteFont), host(site) {
        window.resize(900, 600);
        window.show();
        // The toolkit's window over the host's, as a host makes one for its panel area.
        area.Attach(_KQxWindow{&window});
        shown = store.AddFolder("Shown", Names(n, 1));
        firstShowDone = 0;
        if (YRCreateInstance(&element) != KQ_OK || element->Init(&host, 7) != KQ_OK)
            std::abort();
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
        element->Show(1);
        SizeForWideShare(0.18);
        qt.setUniformItemSizes(true);
        qt.setFont(KqList().font());
        qt.resize(KqList().width(), KqList().height());
        batch.setUniformItemSizes(true);
        batch.setFont(KqList().font());
        batch.resize(KqList().width(), KqList().height());
        qt.show();
        batch.show();
        FillQt(Names(n, 1), true);
    }
    ~Run() {
        element->Close();
        element->Release();
        area.Detach();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PresetListBox& List() { return panel->presetListSite->listControl; }
    QListView& KqList() { return *static_cast<QListView*>(ListWidget()); }
    QWidget* ListWidget() {
        return static_cast<QWidget*>(List().GetNativeWindow().handle);
    }

    // The width at which the given share of the shown names needs a tooltip.
    void SizeForWideShare(double share) {
        QFontMetrics metrics(KqList().font());
        std::vector<int> widths;
        for (const std::string& name : Names(count, 1))
            widths.push_back(metrics.horizontalAdvance(QString::fromLatin1(name.c_str())));
        std::sort(widths.begin(), widths.end());
        int limit = widths[static_cast<size_t>((1.0 - share) * static_cast<double>(widths.size()))];
        List().SetSize(CKQxSize{limit + 20, 400});
    }

    void FillQt(const std::vector<std::string>& names, bool keepRecords) {
        qt.clear();
        QFontMetrics metrics(qt.font());
        int limit = qt.width() - 20;
        wideInQt = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            auto* item = new QListWidgetItem(QString::fromLatin1(names[i].c_str()));
            if (keepRecords)
                item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(i + 1));
            qt.addItem(item);
            wideInQt += metrics.horizontalAdvance(item->text()) > limit;
        }
        // The list is laid out before it can show or scroll; the bar's fill gets there by
        // asking for the rectangles of its wide lines.
        qt.doItemsLayout();
    }

    void Measure(const std::set<std::string>& ops, std::vector<Row>& rows) {
        auto want = [&](const char* op) { return ops.empty() || ops.count(op); };
        int32_t shownIndex = panel->folderListSite->popupControl.GetCurrentSelection();
        if (want("refill")) {
            // A new folder each time, so every name is new to every cache.
            uint32_t seed = 100;
            std::vector<std::string> next;
            int32_t folderIndex = -1;
            double bar = MedianMs(
                [&] {
                    std::string folder = "Fresh " + std::to_string(seed);
                    store.AddFolder(folder, Names(count, seed++));
                    panel->RefillFolders();
                    folderIndex = panel->folderListSite->popupControl.GetCount() - 1;
                    panel->folderListSite->popupControl.SetCurrentSelection(folderIndex);
                },
                [&] { panel->SelectFolder(folderIndex); }, 5);
            uint32_t qtSeed = 100;
            double qtMs = MedianMs([&] { next = Names(count, qtSeed++); },
                                   [&] { FillQt(next, false); }, 5);
            rows.push_back({"refill", count, bar, qtMs});
            // Back to the shown folder for the gestures below.
            panel->folderListSite->popupControl.SetCurrentSelection(shownIndex);
            panel->SelectFolder(shownIndex);
            FillQt(Names(count, 1), true);
        }
        if (want("reselect")) {
            std::vector<std::string> same = Names(count, 1);
            double bar = MedianMs(nullptr, [&] { panel->SelectFolder(shownIndex); }, 7);
            double qtMs = MedianMs(nullptr, [&] { FillQt(same, true); }, 7);
            rows.push_back({"reselect", count, bar, qtMs});
            // The same refill of unchanged lines against Qt's own batch insertion of them,
            // without measuring any (the goal's floor for a list that reconciles).
            double batchMs = MedianMs(nullptr, [&] {
                QStringList texts;
                texts.reserve(static_cast<qsizetype>(same.size()));
                for (const std::string& name : same)
                    texts.append(QString::fromLatin1(name.c_str()));
                batch.clear();
                batch.insertItems(0, texts);
                batch.doItemsLayout();
            }, 7);
            rows.push_back({"unchanged", count, bar, batchMs});
        }
        QScrollBar* barScroll = KqList().verticalScrollBar();
        QScrollBar* qtScroll = qt.verticalScrollBar();
        if (want("wheel")) {
            int direction = 1;
            auto middle = [&](QScrollBar* b) { b->setValue((b->minimum() + b->maximum()) / 2); };
            middle(barScroll);
            middle(qtScroll);
            // Both lists really scroll by a notch, or the comparison means nothing.
            for (QListView* list : {static_cast<QListView*>(&KqList()), static_cast<QListView*>(&qt)}) {
                int before = list->verticalScrollBar()->value();
                Wheel(list->viewport(), 1);
                if (list->verticalScrollBar()->value() == before)
                    std::abort();
                Wheel(list->viewport(), -1);
            }
            double bar = MedianMs([&] { direction = -direction; },
                                  [&] { Wheel(KqList().viewport(), direction); }, 31);
            double qtMs = MedianMs([&] { direction = -direction; },
                                   [&] { Wheel(qt.viewport(), direction); }, 31);
            rows.push_back({"wheel", count, bar, qtMs});
        }
        if (want("drag")) {
            int step = 0;
            auto target = [&](QScrollBar* b) {
                return b->minimum() + (b->maximum() - b->minimum()) * (1 + (step % 2)) / 3;
            };
            double bar = MedianMs([&] { ++step; }, [&] { DragThumb(barScroll, target(barScroll)); },
                                  31);
            double qtMs = MedianMs([&] { ++step; }, [&] { DragThumb(qtScroll, target(qtScroll)); },
                                   31);
            rows.push_back({"drag", count, bar, qtMs});
        }
        if (want("tooltips")) {
            double bar = MedianMs(nullptr, [&] { List().UpdateToolTips(); }, 15);
            int wide = 0;
            double qtMs = MedianMs(nullptr,
                                   [&] {
                                       QFontMetrics metrics(qt.font());
                                       int limit = qt.width() - 20;
                                       wide = 0;
                                       for (int i = 0; i < qt.count(); ++i)
                                           wide += metrics.horizontalAdvance(qt.item(i)->text()) >
                                                   limit;
                                   },
                                   15);
            std::fprintf(stderr, "  %zu lines, %d tooltips (Qt counts %d wide lines)\n", count,
                         List().GetToolTipCount(), wide);
            rows.push_back({"tooltips", count, bar, qtMs});
        }
        if (want("firsttips")) {
            // Device contexts keep the widths of the few fonts measured last; a measure in
            // each of eight others lets the list's font go, and the rebuild then measures
            // every line afresh.
            auto forget = [&] {
                for (int32_t pixels = 20; pixels < 28; ++pixels) {
                    CKQFont other;
                    other.Create(nullptr, pixels, 0, 0);
                    CKQScreenDC dc;
                    dc.SelectNewFont(other);
                    dc.GetTextExtent("forget");
                }
            };
            double bar = MedianMs(forget, [&] { List().UpdateToolTips(); }, 5);
            double qtMs = MedianMs(nullptr,
                                   [&] {
                                       QFontMetrics metrics(qt.font());
                                       int limit = qt.width() - 20;
                                       int wide = 0;
                                       for (int i = 0; i < qt.count(); ++i)
                                           wide += metrics.horizontalAdvance(qt.item(i)->text()) >
                                                   limit;
                                       if (wide != List().GetToolTipCount())
                                           std::abort();
                                   },
                                   5);
            rows.push_back({"firsttips", count, bar, qtMs});
        }
        if (want("show")) {
            PresetRecord* last = shown.back();
            double bar = MedianMs([&] { List().SetCurrentSelection(0); },
                                  [&] {
                                      if (panel->OnStoreEvent(13107, last) != KQ_OK)
                                          std::abort();
                                  },
                                  7, 0.5);
            quintptr key = count;
            double qtMs = MedianMs([&] { qt.setCurrentRow(0); },
                                   [&] {
                                       for (int i = 0; i < qt.count(); ++i) {
                                           if (qt.item(i)->data(Qt::UserRole).value<quintptr>() ==
                                               key) {
                                               qt.setCurrentRow(i);
                                               qt.scrollToItem(qt.item(i));
                                               break;
                                           }
                                       }
                                   },
                                   7, 0.5);
            if (List().GetCurrentSelection() != static_cast<int32_t>(count) - 1 ||
                qt.currentRow() != static_cast<int>(count) - 1)
                std::abort();
            rows.push_back({"show", count, bar, qtMs});
        }
    }

private:
    size_t count;
    QWidget window;
    CKQWindow area;
    MemoryStore store;
    Site site;
    Host host;
    std::vector<PresetRecord*> shown;
    IPanelElement* element = nullptr;
    PresetsPanel* panel = nullptr;
    QListWidget qt;
    QListWidget batch;  // Qt's list filled in one insertion
    int wideInQt = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::vector<size_t> sizes;
    std::set<std::string> ops;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ops") == 0 && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos)
                    comma = list.size();
                if (comma > start)
                    ops.insert(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else {
            sizes.push_back(static_cast<size_t>(std::strtoul(argv[i], nullptr, 10)));
        }
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    KqSetCodePage(1252);
    ModuleFrame::ConstructStatics();
    KQxFontHandle font = CKQFont::CreateNativeFont(nullptr, 13, 0, 0);
    std::vector<Row> rows;
    for (size_t n : sizes) {
        std::fprintf(stderr, "%zu presets...\n", n);
        Run run(n, font);
        run.Measure(ops, rows);
    }
    CKQFont::DestroyNativeFont(font);
    ModuleFrame::DestroyStatics();

    std::printf("| gesture   |   presets |     bar ms |      Qt ms | bar / Qt |\n");
    std::printf("|-----------|----------:|-----------:|-----------:|---------:|\n");
    for (const Row& row : rows)
        std::printf("| %-9s | %9zu | %10.3f | %10.3f | %8.2f |\n", row.op.c_str(), row.n, row.bar,
                    row.qt, row.qt > 0 ? row.bar / row.qt : 0.0);
    // Steps measured against another of the bar's own, in the same run.
    auto bar = [&](const char* op, size_t n) {
        for (const Row& row : rows)
            if (row.op == op && row.n == n)
                return row.bar;
        return 0.0;
    };
    std::printf("\n| bar against bar             |   presets |  ratio |\n");
    std::printf("|-----------------------------|----------:|-------:|\n");
    for (size_t n : sizes) {
        if (bar("tooltips", n) > 0 && bar("firsttips", n) > 0)
            std::printf("| rebuild unchanged / first   | %9zu | %6.3f |\n", n,
                        bar("tooltips", n) / bar("firsttips", n));
        if (bar("show", n) > 0 && bar("refill", n) > 0)
            std::printf("| show-preset notice / refill | %9zu | %6.3f |\n", n,
                        bar("show", n) / bar("refill", n));
    }
    return 0;
}
