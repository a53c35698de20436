// SPDX-License-Identifier: MIT
// How a list shows lines wider than itself: cut with an ellipsis at its right edge rather
// than behind a horizontal scroll bar. The whole text stays the line's tooltip, which the
// list's owner gives to lines too wide to show.
#pragma once

class QListView;

void KqFitLinesToWidth(QListView* list);
