// SPDX-License-Identifier: MIT
// A list box's lines: the widget's model, the lines added at its end that wait to go into it,
// and the bytes of every line as added (the line store). Every change the toolkit makes to
// the lines passes here, so that the three stay in step; a change anyone else makes to the
// model drops the store, and the model's texts are the lines from then on.
//
// Lines added at the end of an unsorted list wait and go into the model in one insertion,
// before anything reads the list: Flush is called before any query and before the widget
// handles any event (a paint, a show, a layout, input), at the latest the one posted with the
// first of them. Inserting line by line costs the model and the view their bookkeeping once
// per line.
//
// An unsorted list emptied and filled again is mostly given the lines it shows already, once
// for every change of what it lists. Emptying it therefore only starts a refill: the model
// keeps its lines, and the lines added next are kept as bytes. Before anything reads the list
// (the same Flush), the refill is resolved against the lines shown: the lines both begin and
// end with stay, the few in between are changed, removed or inserted, and the selection,
// current line and scroll position are left as a real emptying would leave them. Those lines
// are read in the code page of that moment, as lines waiting are.
#pragma once

#include <QEvent>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "platform/toolkit/LineStore.h"

class QListWidget;

class KqListLines {
public:
    explicit KqListLines(QListWidget* owner);
    // Stops watching the model; the owner calls it before its model goes.
    void Unwatch();

    // Lines in the model and waiting.
    int Total() const;
    // Adds the line before `index` (-1: at the end). Returns its row, or -1.
    int32_t Add(int32_t index, const char* text);
    void Remove(int row);
    void Empty();
    void Flush();

    // The line's bytes as added, or false when they are not known (the code page changed,
    // the model was changed from outside, memory ran out): then the model's text is the line.
    bool Find(int row, KqLineStore::Line* line) const;

    const KqLineStore& Store() const { return store; }

    // The event posted with the first line waiting, for the owner to take as a flush.
    static QEvent::Type FlushEvent();

private:
    bool Append(const char* text);
    // Takes the next line of a refill at its end as a run of shown rows or a new line; false
    // when it could not be kept that way.
    bool Follow(const char* text);
    // Every line of the refill as bytes in `next`, runs no more; false without memory.
    bool Materialize();
    void Resolve();
    void ResolveRuns();
    void ResolveLines();
    bool SameLine(int row, const KqLineStore::Line& line) const;
    void SetLine(int row, const KqLineStore::Line& line);
    int32_t InsertNow(int32_t index, const char* text);

    // Changes made here, which the store follows.
    class Changing {
    public:
        explicit Changing(KqListLines& lines) : flag(lines.changing) { flag = true; }
        ~Changing() { flag = false; }

    private:
        bool& flag;
    };

    QListWidget* const list;
    // In parts, so that the waiting texts take little memory beside the model's items; each
    // part still costs the model and the view their bookkeeping only once.
    static constexpr qsizetype kMostPending = 4096;
    // Lines changed in place that a refill tells the model one by one.
    static constexpr int kMostChanged = 64;
    QStringList pending;
    KqLineStore store;
    // The lines of a refill not yet resolved against the model's: while `runs` are kept, the
    // refill is the runs in order (of rows of `store`, or of lines of `next`); otherwise
    // `next` holds all of them.
    struct Run {
        bool shown;
        uint32_t from;
        uint32_t count;
    };
    static constexpr size_t kMostRuns = 64;
    KqLineStore next;
    std::vector<Run> runs;
    bool byRuns = false;
    size_t wanted = 0;
    size_t expected = 0;  // the shown row the next line is compared with first
    bool refilling = false;
    bool changing = false;
};
