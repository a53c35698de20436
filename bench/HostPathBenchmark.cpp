// SPDX-License-Identifier: MIT
// The whole path from the reference host's store to the screen at 1,000 to 100,000 presets:
// the real module, loaded from its file, over the host's PresetStore and a real SQLite
// library, each step beside Qt's own equivalent in the same run.
//
// The library holds a big folder of N presets (names of 15 to 60 characters) and two small
// ones of 20. The bar's side drives the module as a person does (a pick is the folder box's
// activation); Qt's side runs the same store calls on a second store over its own copy of
// the library, with a bare combo box, list widget and button that measure every line, as a
// list that gives wide lines a tooltip must.
//
//   add       a preset added into the shown big folder   Qt: the same add, the list filled again
//   refill    the big folder picked while it is shown    Qt: the folder listed, the list emptied
//                                                             and filled again
//   pickbig   the big folder picked from a small one     Qt: the folder listed, the list filled
//   picksmall a small folder picked from the other one   Qt: the same
//   leave     a small folder picked from the big one     Qt: the same (the big list emptied)
//   startup   load the module, create, Init, first Show and paint (a child process each run)
//                                                         Qt: the three widgets filled, shown
//                                                             and painted
//   memory    peak resident size (VmHWM) of a child that opened the store and shows the bar
//                                                         Qt: the same with the bare widgets
//   memory+   the same peak less the child's peak once the store was open
//   open      the library opened and read into the store, in the same children (no Qt column)
//   move      a preset moved from one end of the shown big folder to the other
//                                                         Qt: the same move, the list filled again
//   storemove the same move on a store nothing listens to (no Qt column)
//
// A size is the big folder's presets (1000000: a million in one folder), or FOLDERSxN for
// that many folders of N, the big one among them (10000x100). The table gives each step's
// cost per preset of the big folder beside it.
//
// Run: build/release/bin/host_path_benchmark [SIZE...] [--ops add,pickbig,...]
// (offscreen unless QT_QPA_PLATFORM says otherwise; Release build for meaningful numbers).
// One child by hand, to profile the opening over a library kept from a run:
// host_path_benchmark --child store LIBRARY 0 0 0 "" prints "0 <peak KiB> <peak KiB> <open ms>",
// and on the error output the library's own checks apart from the store's read.
#include "foundation/ByteString.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"
#include "bench/BenchHost.h"
#include "bench/BenchLibrary.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/app/ModuleLoader.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kBig = "Big";
const char* const kSmall = "Small";
const char* const kOther = "Other small";
constexpr int kSmallCount = 20;

// ---- The library --------------------------------------------------------------------------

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

// How the presets of one run lie: the big folder of N presets, and `folders` more of N each
// (a size given as FOLDERSxN, for example 10000x100; plain N: none more).
struct LibraryShape {
    size_t n = 0;
    size_t folders = 0;
    size_t Total() const { return n * (folders + 1) + 2 * kSmallCount; }
    std::string Name() const {
        return folders ? std::to_string(folders + 1) + "x" + std::to_string(n) : std::to_string(n);
    }
};

// The library of one size, made through SQLite itself with positions as the library numbers
// them, the big folder current.
void MakeLibrary(const std::string& path, const LibraryShape& shape) {
    const size_t n = shape.n;
    std::vector<std::string> folders = {kBig, kSmall, kOther};
    for (size_t f = 0; f < shape.folders; ++f)
        folders.push_back("Folder " + std::to_string(f));
    bench::MakeFolders(path, folders);
    bench::PresetWriter writer(path);
    const auto fill = [&](const std::string& folder, const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            writer.Add(folder, names[i], "http://radio.example.org/stations/" + std::to_string(i), i);
    };
    fill(kBig, Names(n, 1));
    fill(kSmall, Names(kSmallCount, 2));
    fill(kOther, Names(kSmallCount, 3));
    for (size_t f = 0; f < shape.folders; ++f)
        fill(folders[3 + f], Names(n, static_cast<uint32_t>(10 + f)));
}

void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
}

using bench::OpenStore;

// ---- The host around the bar ----------------------------------------------------------------

using bench::Host;
using bench::Site;

// The bar in a host window, loaded from the module's file beside this program.
class Bar {
public:
    Bar(refhost::PresetStore& store, KQxFontHandle font, int panelWidth)
        : site(store, &window, font), host(site) {
        window.resize(900, 600);
        window.show();
        area.Attach(_KQxWindow{&window});
        if (!loader.Load(QCoreApplication::applicationDirPath(), "yrse3260.so", QString()) ||
            !(panel = loader.CreatePanel()) || panel->Init(&host, 7) != KQ_OK) {
            std::fprintf(stderr, "the bar did not load: %s\n", qPrintable(loader.Error()));
            std::exit(1);
        }
        SetWidth(panelWidth);
        const CKQxPoint origin{0, 0};
        panel->SetPosition(&origin);
        panel->Show(1);
        window.repaint();
        Idle();
        folders = window.findChild<QComboBox*>();
        list = window.findChild<QListView*>();
        if (!folders || !list)
            std::abort();
    }

    // The bar docked across a host area of that width, as the host lays it out.
    void SetWidth(int panelWidth) {
        const CKQxSize size{panelWidth, 300};
        panel->SetSize(&size);
        Idle();
    }

    // What the event loop still owes the gesture (a list lays its lines out when it is idle).
    static void Idle() { QCoreApplication::processEvents(); }

    // A panel width whose list has this width.
    int WidthForList(int listWidth) {
        int panelWidth = 900;
        for (int i = 0; i < 4 && list->width() != listWidth; ++i) {
            panelWidth += listWidth - list->width();
            SetWidth(panelWidth);
        }
        return panelWidth;
    }
    ~Bar() {
        panel->Close();
        panel->Release();
        area.Detach();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loader.Unload();
    }

    // The person's pick in the folder box.
    void Pick(const char* folder) {
        const int index = folders->findText(QString::fromLatin1(folder));
        if (index < 0)
            std::abort();
        folders->setCurrentIndex(index);
        emit folders->activated(index);
        Idle();
    }

    QWidget window;
    QComboBox* folders = nullptr;
    QListView* list = nullptr;

private:
    CKQWindow area;
    Site site;
    Host host;
    refhost::ModuleLoader loader;
    IPanelElement* panel = nullptr;
};

// Qt's own: the same three widgets, filled from the store as plainly as Qt allows.
class Bare {
public:
    Bare(refhost::PresetStore& presetStore, const QFont& font, QSize listSize)
        : store(presetStore), folders(&window), list(&window), edit("Edit", &window) {
        window.resize(900, 600);
        list.setUniformItemSizes(true);
        list.setFont(font);
        list.setGeometry(QRect(QPoint(0, 30), listSize));
        folders.setGeometry(0, 0, 200, 24);
        edit.setGeometry(210, 0, 60, 24);
        for (const QString& name : store.FolderNames())
            folders.addItem(name);
        Pick(store.CurrentFolderName().toLatin1().constData());
        window.show();
        window.repaint();
    }

    // The store told of the pick, the folder listed, the list filled with every line
    // measured and laid out.
    void Pick(const char* folder) {
        folders.setCurrentIndex(folders.findText(QString::fromLatin1(folder)));
        store.SetCurrentFolder(folder);
        Fill(folder);
        QCoreApplication::processEvents();
    }

    void Fill(const char* folder) {
        list.clear();
        QFontMetrics metrics(list.font());
        const int limit = list.width() - 20;
        wide = 0;
        PresetCursor cursor = store.GetFirstPreset();
        while (cursor != 0) {
            ByteString scratch;
            PresetRecord* record = nullptr;
            if (!store.GetNextPreset(&cursor, folder, &scratch, &record) || !record)
                continue;
            auto* item = new QListWidgetItem(QString::fromLatin1(record->name.c_str()));
            item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(
                                            reinterpret_cast<quintptr>(record)));
            list.addItem(item);
            wide += metrics.horizontalAdvance(item->text()) > limit;
        }
        list.doItemsLayout();
    }

    // The add, then what a list that cannot insert in place does: fill again, select the new.
    void Add(const char* folder, const QString& name) {
        PresetRecord* added = store.AddPreset(QString::fromLatin1(folder), name,
                                              QStringLiteral("media/added.ogg"));
        Fill(folder);
        for (int i = list.count() - 1; i >= 0; --i)
            if (list.item(i)->data(Qt::UserRole).value<quintptr>() ==
                reinterpret_cast<quintptr>(added)) {
                list.setCurrentRow(i);
                list.scrollToItem(list.item(i));
                break;
            }
        QCoreApplication::processEvents();
    }

    refhost::PresetStore& store;
    QWidget window;
    QComboBox folders;
    QListWidget list;
    QPushButton edit;
    int wide = 0;
};

// ---- Timing ---------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double MedianMs(const std::function<void()>& prepare, const std::function<void()>& run,
                int most = 9, double budget = 2.0) {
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

struct Row {
    std::string op;
    std::string shape;
    size_t n;  // presets in the shown big folder
    double bar;
    double qt;
    const char* unit;
};

KQxFontHandle MakeFont() { return CKQFont::CreateNativeFont(nullptr, 13, 0, 0); }

// The list's font and size in the bar, so that Qt's list measures against the same limit.
struct ListShape {
    QFont font;
    QSize size;
    int panelWidth;
};

// The list width at which the given share of the names is too wide for it, as the bar
// measures: wider than the list less 20 pixels.
int ListWidthForWideShare(const QFont& font, const std::vector<std::string>& names, double share) {
    QFontMetrics metrics(font);
    std::vector<int> widths;
    widths.reserve(names.size());
    for (const std::string& name : names)
        widths.push_back(metrics.horizontalAdvance(QString::fromLatin1(name.c_str())));
    std::sort(widths.begin(), widths.end());
    return widths[static_cast<size_t>((1.0 - share) * static_cast<double>(widths.size()))] + 20;
}

// ---- Children: startup and memory -------------------------------------------------------------

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// One child run: prints "<ms> <peak KiB> <peak KiB with the store open> <ms to open it>".
int Child(const std::string& side, const std::string& path, int width, int height,
          int panelWidth, const QString& fontDescription) {
    KqSetCodePage(1252);
    if (side == "store") {
        // The library's own checks apart from the store's read of it.
        const auto opening = Clock::now();
        refhost::PresetDatabase db;
        if (!db.Open(path, true))
            return 1;
        const auto opened = Clock::now();
        refhost::DialogAnswerer answerer;
        refhost::HostDialogs dialogs{&answerer};
        refhost::PresetStore store(db, dialogs);
        const auto read = Clock::now();
        const double openMs = std::chrono::duration<double>(read - opening).count() * 1000.0;
        std::printf("0 %ld %ld %.3f\n", PeakKiB(), PeakKiB(), openMs);
        std::fprintf(stderr, "library %.3f ms, store %.3f ms\n",
                     std::chrono::duration<double>(opened - opening).count() * 1000.0,
                     std::chrono::duration<double>(read - opened).count() * 1000.0);
        return 0;
    }
    const auto opening = Clock::now();
    OpenStore open(path);
    const double openMs = std::chrono::duration<double>(Clock::now() - opening).count() * 1000.0;
    const long storePeak = PeakKiB();
    const auto start = Clock::now();
    double ms = 0;
    if (side == "bar") {
        KQxFontHandle font = MakeFont();
        {
            Bar bar(*open.store, font, panelWidth);
            ms = std::chrono::duration<double>(Clock::now() - start).count() * 1000.0;
            std::printf("%.3f %ld %ld %.3f\n", ms, PeakKiB(), storePeak, openMs);
        }
        CKQFont::DestroyNativeFont(font);
    } else {
        QFont font;
        font.fromString(fontDescription);
        Bare bare(*open.store, font, QSize(width, height));
        ms = std::chrono::duration<double>(Clock::now() - start).count() * 1000.0;
        std::printf("%.3f %ld %ld %.3f\n", ms, PeakKiB(), storePeak, openMs);
    }
    std::fflush(stdout);
    return 0;
}

struct ChildResult {
    double ms = 0;
    double peakKiB = 0;
    double storePeakKiB = 0;
    double openMs = 0;
};

ChildResult RunChild(const char* side, const std::string& path, const ListShape& shape) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", side, QString::fromStdString(path), QString::number(shape.size.width()),
                 QString::number(shape.size.height()), QString::number(shape.panelWidth),
                 shape.font.toString()});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        std::abort();
    ChildResult result;
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 4)
        std::abort();
    result.ms = fields[0].toDouble();
    result.peakKiB = fields[1].toDouble();
    result.storePeakKiB = fields[2].toDouble();
    result.openMs = fields[3].toDouble();
    return result;
}

// ---- One size -------------------------------------------------------------------------------

void Measure(const LibraryShape& libraryShape, const std::set<std::string>& ops,
             const QTemporaryDir& dir, std::vector<Row>& rows) {
    const size_t n = libraryShape.n;
    const std::string name = libraryShape.Name();
    auto want = [&](const char* op) { return ops.empty() || ops.count(op) > 0; };
    const std::string library =
        dir.filePath(QStringLiteral("library-%1.sqlite").arg(QString::fromStdString(name))).toStdString();
    MakeLibrary(library, libraryShape);
    const std::string barCopy = library + ".bar", qtCopy = library + ".qt";
    CopyFile(library, barCopy);
    CopyFile(library, qtCopy);

    KQxFontHandle font = MakeFont();
    ListShape shape;
    {
        OpenStore barOpen(barCopy);
        OpenStore qtOpen(qtCopy);
        Bar bar(*barOpen.store, font, 900);
        // About 18 % of the big folder's lines too wide for the list, so they get tooltips.
        const int panelWidth =
            bar.WidthForList(ListWidthForWideShare(bar.list->font(), Names(n, 1), 0.18));
        shape = ListShape{bar.list->font(), bar.list->size(), panelWidth};
        std::fprintf(stderr, "  list %dx%d in a bar %d wide\n", shape.size.width(),
                     shape.size.height(), panelWidth);
        Bare qt(*qtOpen.store, shape.font, shape.size);
        if (static_cast<size_t>(bar.list->model()->rowCount()) != n || static_cast<size_t>(qt.list.count()) != n)
            std::abort();
        std::fprintf(stderr, "  %d of %zu lines too wide for the list\n", qt.wide, n);
        // Each side flushes its deferred writes outside the clock, as the idle timer would.
        auto settle = [&] {
            barOpen.store->FlushSettings();
            qtOpen.store->FlushSettings();
        };

        if (want("add")) {
            int added = 0;
            double barMs = MedianMs(
                [&] {
                    bar.Pick(kBig);
                    settle();
                },
                [&] {
                    barOpen.store->AddPreset(kBig, QStringLiteral("Added %1").arg(++added),
                                             QStringLiteral("media/added.ogg"));
                });
            if (bar.list->currentIndex().row() != bar.list->model()->rowCount() - 1 ||
                static_cast<size_t>(bar.list->model()->rowCount()) <= n)
                std::abort();
            int qtAdded = 0;
            double qtMs = MedianMs([&] { qt.Pick(kBig); settle(); },
                                   [&] { qt.Add(kBig, QStringLiteral("Added %1").arg(++qtAdded)); });
            rows.push_back({"add", name, n, barMs, qtMs, "ms"});
        }
        struct Pick {
            const char* op;
            const char* from;
            const char* to;
        } picks[] = {{"refill", kBig, kBig},
                     {"pickbig", kSmall, kBig},
                     {"picksmall", kOther, kSmall},
                     {"leave", kBig, kSmall}};
        for (const Pick& pick : picks) {
            if (!want(pick.op))
                continue;
            double barMs = MedianMs([&] { bar.Pick(pick.from); settle(); },
                                    [&] { bar.Pick(pick.to); });
            double qtMs = MedianMs([&] { qt.Pick(pick.from); settle(); },
                                   [&] { qt.Pick(pick.to); });
            // Each side shows the whole folder its own library holds (the adds above differ
            // in number between the sides).
            const QString to = QString::fromLatin1(pick.to);
            if (bar.list->model()->rowCount() == 0 ||
                static_cast<size_t>(bar.list->model()->rowCount()) != barOpen.store->RecordsOf(to).size() ||
                static_cast<size_t>(qt.list.count()) != qtOpen.store->RecordsOf(to).size())
                std::abort();
            rows.push_back({pick.op, name, n, barMs, qtMs, "ms"});
        }
        // One preset moved from the end of the shown big folder to its start and back, until
        // the event loop is idle; Qt's side makes the same move and fills its list again.
        struct Mover {
            refhost::PresetStore& store;
            std::vector<PresetRecord*> records;
            int turn = 0;
            void List() { records = store.RecordsOf(QString::fromLatin1(kBig)); }
            void Move() {
                const bool down = ++turn % 2 == 0;
                PresetRecord* record = down ? records.front() : records.back();
                if (!store.MovePreset(record, QString::fromLatin1(kBig), down ? records.size() - 1 : 0))
                    std::abort();
            }
        };
        if (want("move")) {
            Mover barMove{*barOpen.store, {}};
            Mover qtMove{*qtOpen.store, {}};
            bar.Pick(kBig);
            qt.Pick(kBig);
            // The records are listed outside the clock; the move alone is timed.
            double barMs = MedianMs([&] { settle(); barMove.List(); }, [&] { barMove.Move(); Bar::Idle(); });
            double qtMs = MedianMs([&] { settle(); qtMove.List(); }, [&] { qtMove.Move(); qt.Fill(kBig); });
            rows.push_back({"move", name, n, barMs, qtMs, "ms"});
        }
        if (want("storemove")) {
            // The store alone, no list listening: what the library and the store's own order
            // cost. Listing the records for the pick is outside the clock.
            refhost::PresetStore& store = *qtOpen.store;
            const QString big = QString::fromLatin1(kBig);
            std::vector<PresetRecord*> records;
            int turn = 0;
            double storeMs = MedianMs(
                [&] { records = store.RecordsOf(big); },
                [&] {
                    const bool down = ++turn % 2 == 0;
                    if (!store.MovePreset(down ? records.front() : records.back(), big,
                                          down ? records.size() - 1 : 0))
                        std::abort();
                });
            rows.push_back({"storemove", name, n, storeMs, 0, "ms"});
        }
    }
    CKQFont::DestroyNativeFont(font);

    if (want("startup") || want("memory") || want("open")) {
        // Fresh copies: what the cases above added stays out of the children's libraries.
        CopyFile(library, barCopy);
        std::vector<double> barMs, qtMs, barPeak, qtPeak, barGrowth, qtGrowth, openMs;
        for (int i = 0; i < 7; ++i) {
            ChildResult b = RunChild("bar", barCopy, shape);
            ChildResult q = RunChild("qt", barCopy, shape);
            barMs.push_back(b.ms);
            qtMs.push_back(q.ms);
            openMs.push_back(b.openMs);
            openMs.push_back(q.openMs);
            barPeak.push_back(b.peakKiB / 1024.0);
            qtPeak.push_back(q.peakKiB / 1024.0);
            barGrowth.push_back((b.peakKiB - b.storePeakKiB) / 1024.0);
            qtGrowth.push_back((q.peakKiB - q.storePeakKiB) / 1024.0);
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        if (want("startup"))
            rows.push_back({"startup", name, n, median(barMs), median(qtMs), "ms"});
        if (want("open"))
            rows.push_back({"open", name, n, median(openMs), 0, "ms"});
        if (want("memory")) {
            rows.push_back({"memory", name, n, median(barPeak), median(qtPeak), "MiB"});
            rows.push_back({"memory+", name, n, median(barGrowth), median(qtGrowth), "MiB"});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 8 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                     QString::fromUtf8(argv[7]));

    std::vector<LibraryShape> sizes;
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
            char* end = nullptr;
            LibraryShape shape;
            shape.n = static_cast<size_t>(std::strtoul(argv[i], &end, 10));
            if (end && *end == 'x') {
                shape.folders = shape.n - 1;
                shape.n = static_cast<size_t>(std::strtoul(end + 1, nullptr, 10));
            }
            sizes.push_back(shape);
        }
    }
    if (sizes.empty())
        sizes = {{1000, 0}, {10000, 0}, {100000, 0}};

    KqSetCodePage(1252);
    QTemporaryDir dir;
    std::vector<Row> rows;
    for (const LibraryShape& shape : sizes) {
        std::fprintf(stderr, "%s presets...\n", shape.Name().c_str());
        Measure(shape, ops, dir, rows);
    }

    // Each step's cost per preset of the shown folder, so that steps can be compared across
    // sizes: a step that grows linearly keeps its cost per preset.
    std::printf("| step      |     presets |          bar |           Qt | bar / Qt | bar per preset |\n");
    std::printf("|-----------|------------:|-------------:|-------------:|---------:|---------------:|\n");
    for (const Row& row : rows) {
        const bool timed = std::strcmp(row.unit, "ms") == 0;
        std::printf("| %-9s | %11s | %8.3f %-3s | %8.3f %-3s | %8.2f | %10.3f %-3s |\n",
                    row.op.c_str(), row.shape.c_str(), row.bar, row.unit, row.qt, row.unit,
                    row.qt > 0 ? row.bar / row.qt : 0.0,
                    timed ? row.bar * 1000.0 / static_cast<double>(row.n)
                          : row.bar * 1024.0 / static_cast<double>(row.n),
                    timed ? "us" : "KiB");
    }
    // An add into the shown folder against the bar's own refill of it, in the same run.
    auto bar = [&](const char* op, const std::string& n) {
        for (const Row& row : rows)
            if (row.op == op && row.shape == n)
                return row.bar;
        return 0.0;
    };
    bool header = false;
    for (const LibraryShape& shape : sizes) {
        const std::string n = shape.Name();
        if (bar("add", n) <= 0 || bar("refill", n) <= 0)
            continue;
        if (!header) {
            std::printf("\n| bar against bar |   presets |  ratio |\n");
            std::printf("|-----------------|----------:|-------:|\n");
            header = true;
        }
        std::printf("| add / refill    | %9s | %6.2f |\n", n.c_str(), bar("add", n) / bar("refill", n));
    }
    return 0;
}
