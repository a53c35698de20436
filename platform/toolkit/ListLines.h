// SPDX-License-Identifier: MIT
// A list box's lines and the model the view shows them through. The lines are kept as the
// bytes they were added as (the line store), and the model decodes a line only when the view
// asks for it, which it does for the lines it paints: a long list costs no item and no
// Unicode copy per line. Every change the toolkit makes to the lines passes here, so that the
// store and what the model has told the view stay in step.
//
// Lines added at the end of an unsorted list are kept at once but told to the view in one
// insertion, before anything reads the list: Flush is called before any query and before the
// widget handles any event (a paint, a show, a layout, input), at the latest the one posted
// with the first of them. Telling them line by line costs the view its bookkeeping once per
// line.
//
// An unsorted list emptied and filled again is mostly given the lines it shows already, once
// for every change of what it lists. Emptying it therefore only starts a refill: the model
// keeps its lines, and the lines added next are kept as bytes. Before anything reads the list
// (the same Flush), the refill is resolved against the lines shown: the lines both begin and
// end with stay, the few in between are changed, removed or inserted, and the selection,
// current line and scroll position are left as a real emptying would leave them.
//
// Bytes are read in the code page they were added in. A line in another code page than the
// lines before it, or a text set on the model from outside that the code page cannot carry,
// turns the lines into texts until the list is next emptied.
#pragma once

#include <QAbstractListModel>
#include <QEvent>
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/LineStore.h"

class QListView;
class KqListLines;

class KqLineModel : public QAbstractListModel {
public:
    KqLineModel(KqListLines& lines, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows inserted from outside are empty lines until their texts are set.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    friend class KqListLines;
    KqListLines& lines;
    int rows = 0;  // the rows the view was told of
};

class KqListLines {
public:
    explicit KqListLines(QListView* owner);

    KqLineModel* Model() { return &model; }
    const KqLineModel* Model() const { return &model; }

    // Lines in the model and waiting.
    int Total() const;
    // Lines the view was told of, after a flush all of them.
    int Count() const { return model.rows; }
    // Adds the line before `index` (-1: at the end); a sorting list puts it in its place.
    // Returns its row, or -1.
    int32_t Add(int32_t index, const char* text);
    void Remove(int row);
    bool InsertEmpty(int row, int count);
    bool RemoveSpan(int row, int count);
    void Empty();
    // Every query passes here, so the usual case (nothing waiting) costs no call.
    void Flush() {
        if (refilling || (asTexts ? texts.size() : store.Count()) > static_cast<size_t>(model.rows))
            FlushWaiting();
    }

    void SetSorted(bool on) { sorted = on; }
    bool Sorted() const { return sorted; }

    // The line's bytes as added, or false when they are not in the code page now in force (or
    // the lines are texts): then Text is the line.
    bool Find(int row, KqLineStore::Line* line) const {
        return !asTexts && row >= 0 && store.Find(static_cast<size_t>(row), GetACP(), line);
    }
    QString Text(int row) const;

    const KqLineStore& Store() const { return store; }

    // The event posted with the first line waiting, for the owner to take as a flush.
    static QEvent::Type FlushEvent();

private:
    friend class KqLineModel;

    void FlushWaiting();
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
    int32_t InsertNow(int32_t index, const char* text);
    int SortedRow(const QString& text) const;
    // The lines become texts, which hold any line in any code page.
    bool BecomeTexts();
    bool SetText(int row, const QString& text);
    // After a store operation ran out of memory: the model holds nothing.
    void CheckKept();
    void Settled();

    void InsertRows(int row, int count, const KqLineStore& from, size_t fromRow);
    void RemoveRows(int row, int count);
    void ReplaceAll(KqLineStore& from);

    QListView* const list;
    KqLineModel model;
    // Lines changed in place that a refill tells the model one by one.
    static constexpr int kMostChanged = 64;
    KqLineStore store;
    // The lines, once they are texts; the store keeps nothing then.
    std::vector<QString> texts;
    bool asTexts = false;
    bool sorted = false;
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
};
