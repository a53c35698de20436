// SPDX-License-Identifier: MIT
// The host's Organize dialog over the real store and a real SQLite library: opening it, a
// Move down and each key of a search, at 100,000 presets in one folder by default (a million,
// or FOLDERSxN for that many folders of N, by hand).
//
//   open      the dialog made, shown and painted, the event loop idle
//   movedown  the picked preset (the big folder's first) moved down by the button, the
//             event loop idle; the next run moves it back up
//   search    each key of "number 1234" typed into the search field, the search run to its
//             end; the median key and the slowest one
//   memory    peak resident size (VmHWM) of a child once the dialog is open, beside the
//             child's peak with the library open (the library's own)
//
// Run: build/rel/bin/organize_benchmark [SIZE...] [--ops open,movedown,search,memory]
// (offscreen unless QT_QPA_PLATFORM says otherwise; Release build for meaningful numbers).
#include "platform/kernel/kqkernel.h"
#include "bench/BenchLibrary.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/ui/OrganizeDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kBig = "Big";

struct Shape {
    size_t n = 0;        // presets of the big folder (and of each other folder)
    size_t folders = 0;  // folders beside the big one
    size_t Total() const { return n * (folders + 1); }
    std::string Name() const {
        return folders ? std::to_string(folders + 1) + "x" + std::to_string(n) : std::to_string(n);
    }
};

void MakeLibrary(const std::string& path, const Shape& shape) {
    std::vector<std::string> folders = {kBig};
    for (size_t f = 0; f < shape.folders; ++f)
        folders.push_back("Folder " + std::to_string(f));
    bench::MakeFolders(path, folders);
    bench::PresetWriter writer(path);
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t i = 0; i < shape.n; ++i) {
            const std::string serial = std::to_string(f * shape.n + i);
            writer.Add(folders[f], "Station number " + serial,
                       "http://radio.example.org/stations/" + serial, i);
        }
}

using bench::OpenStore;

using Clock = std::chrono::steady_clock;

void Idle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double Ms(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count() * 1000.0;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs `run` up to `most` times, or fewer once `budget` seconds have gone; the median.
double MedianMs(const std::function<void()>& run, int most = 7, double budget = 3.0) {
    std::vector<double> times;
    double total = 0;
    while (static_cast<int>(times.size()) < most && (times.empty() || total < budget * 1000.0)) {
        const auto start = Clock::now();
        run();
        times.push_back(Ms(start));
        total += times.back();
    }
    return Median(times);
}

std::unique_ptr<refhost::OrganizeDialog> OpenDialog(refhost::PresetStore& store) {
    auto dialog = std::make_unique<refhost::OrganizeDialog>(nullptr, store,
                                                            [](QWidget*, const QString&) {});
    dialog->show();
    Idle();
    return dialog;
}

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A child's run: prints "<peak KiB with the library open> <peak KiB with the dialog open>".
int Child(const std::string& path) {
    KqSetCodePage(1252);
    OpenStore open(path);
    const long library = PeakKiB();
    auto dialog = OpenDialog(*open.store);
    std::printf("%ld %ld\n", library, PeakKiB());
    std::fflush(stdout);
    return 0;
}

struct Row {
    std::string step;
    std::string shape;
    double value;
    const char* unit;
    std::string note;
};

void Measure(const Shape& shape, const std::set<std::string>& ops, QTemporaryDir& dir,
             std::vector<Row>& rows) {
    const auto wanted = [&](const char* op) { return ops.empty() || ops.count(op); };
    const std::string path =
        dir.filePath(QString::fromStdString("organize-" + shape.Name() + ".sqlite")).toStdString();
    MakeLibrary(path, shape);
    OpenStore open(path);
    refhost::PresetStore& store = *open.store;
    const std::string name = shape.Name();

    if (wanted("open")) {
        const double ms = MedianMs([&] {
            auto dialog = OpenDialog(store);
        }, 5, 5.0);
        rows.push_back({"open", name, ms, "ms", ""});
    }
    auto dialog = OpenDialog(store);
    if (wanted("movedown")) {
        const QString first = QStringLiteral("Station number 0");
        QPushButton* down = dialog->findChild<QPushButton*>(QStringLiteral("moveDown"));
        QPushButton* up = dialog->findChild<QPushButton*>(QStringLiteral("moveUp"));
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            if (!dialog->Pick(QString::fromLatin1(kBig), first))
                std::abort();
            Idle();
            const auto start = Clock::now();
            down->click();
            Idle();
            times.push_back(Ms(start));
            if (times.back() > 3000.0)
                break;
            up->click();
            Idle();
        }
        rows.push_back({"movedown", name, Median(times), "ms", ""});
    }
    if (wanted("search")) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("search"));
        const QString typed = QStringLiteral("number 1234");
        std::vector<double> times;
        for (qsizetype i = 1; i <= typed.size(); ++i) {
            const auto start = Clock::now();
            field->setText(typed.left(i));
            dialog->SearchNow();
            Idle();
            times.push_back(Ms(start));
        }
        std::string each;
        for (double ms : times)
            each += (each.empty() ? "" : " / ") + std::to_string(static_cast<int>(ms + 0.5));
        const double slowest = *std::max_element(times.begin(), times.end());
        rows.push_back({"search", name, Median(times), "ms",
                        "slowest key " + std::to_string(static_cast<int>(slowest + 0.5)) + " ms (" +
                            each + "), " +
                            std::to_string(dialog->FoundCount()) + " found at the end"});
    }
    dialog.reset();
    if (wanted("memory")) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::fromStdString(path)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            std::abort();
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 2)
            std::abort();
        const double library = fields[0].toDouble() / 1024.0;
        const double peak = fields[1].toDouble() / 1024.0;
        char note[96];
        std::snprintf(note, sizeof note, "library alone %.0f MiB: %.2fx", library, peak / library);
        rows.push_back({"memory", name, peak, "MiB", note});
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2]);

    std::vector<Shape> sizes;
    std::set<std::string> ops;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ops") == 0 && i + 1 < argc) {
            const std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos)
                    comma = list.size();
                if (comma > start)
                    ops.insert(list.substr(start, comma - start));
                start = comma + 1;
            }
            continue;
        }
        char* end = nullptr;
        Shape shape;
        shape.n = static_cast<size_t>(std::strtoul(argv[i], &end, 10));
        if (end && *end == 'x') {
            shape.folders = shape.n - 1;
            shape.n = static_cast<size_t>(std::strtoul(end + 1, nullptr, 10));
        }
        sizes.push_back(shape);
    }
    if (sizes.empty())
        sizes = {{100000, 0}};

    KqSetCodePage(1252);
    QTemporaryDir dir;
    std::vector<Row> rows;
    for (const Shape& shape : sizes) {
        std::fprintf(stderr, "%s presets...\n", shape.Name().c_str());
        Measure(shape, ops, dir, rows);
    }
    std::printf("| step     |     presets |        value | per preset   | note |\n");
    std::printf("|----------|------------:|-------------:|-------------:|------|\n");
    for (const Row& row : rows) {
        size_t total = 0;
        for (const Shape& shape : sizes)
            if (shape.Name() == row.shape)
                total = shape.Total();
        const bool timed = std::strcmp(row.unit, "ms") == 0;
        std::printf("| %-8s | %11s | %8.2f %-3s | %8.3f %-3s | %s |\n", row.step.c_str(),
                    row.shape.c_str(), row.value, row.unit,
                    timed ? row.value * 1000.0 / static_cast<double>(total)
                          : row.value * 1024.0 / static_cast<double>(total),
                    timed ? "us" : "KiB", row.note.c_str());
    }
    return 0;
}
