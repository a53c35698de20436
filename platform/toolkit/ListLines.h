// How a list shows lines wider than itself: cut with an ellipsis at its right edge rather
// than behind a horizontal scroll bar. The whole text stays the line's tooltip, which the
// list's owner gives to lines too wide to show.
#pragma once

class QListView;

void KqFitLinesToWidth(QListView* list);

#include <cstdint>

// A list box keeps, beside its model, the bytes of every line as they were added and the
// width last measured for each; rebuilding tooltips reads each line and measures it, and both
// then walk one array instead of the model's items, their texts and the table of widths.
//
// The width is good for the table of widths (a font, a code page) whose stamp it carries.
struct KqLineWidth {
    int32_t width = 0;
    uint32_t stamp = 0;  // 0: not measured
};

// The line a list box handed out last from its kept bytes: a measure of the same buffer
// holding the same bytes, before any list box changed its lines (the epoch), takes the width
// kept with it.
struct KqLineHint {
    const char* buffer = nullptr;
    const char* bytes = nullptr;
    int32_t length = 0;
    KqLineWidth* width = nullptr;
    uint64_t epoch = 0;
};

KqLineHint& KqLastLineHandedOut();
// Moves on whenever a list box's kept lines may move or go.
uint64_t& KqLinesEpoch();
