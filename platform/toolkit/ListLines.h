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
#pragma once

#include <QEvent>
#include <QStringList>

#include <cstdint>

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
    QStringList pending;
    KqLineStore store;
    bool changing = false;
};
