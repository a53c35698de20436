// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQListBox.h"


#include <cstring>
#include <new>

#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/ListWidget.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// Lets a native list box's calls act on a Qt list widget, through a peer object that ties the
// window to the widget. Calls that read, select, remove or hit-test first flush the lines still
// waiting, so that row numbers match the model; inserting and emptying work on the waiting lines
// themselves, which lets a long fill reach the view in one go. The peer holds the widget weakly,
// so a call made after the widget is gone finds none and returns early. Row -1 means the end when
// inserting, and no row when selecting or hit-testing.
class ListPeer : public KqWindowPeer {
public:
    ListPeer(CKQWindow* ownerWindow, KqListWidget* listWidget)
        : KqWindowPeer(ownerWindow, listWidget, true), list(listWidget) {
        listWidget->peer = this;
        WatchToolTips(listWidget->viewport());
    }
    Kind WidgetKind() const override { return List; }
    void Settle() override {
        if (list)
            list->lines.Flush();
    }
    QWidget* ClientWidget() const override { return list ? list->viewport() : nullptr; }
    QPoint TipOrigin() const override { return list ? list->ViewPlace() : QPoint(); }
    bool Message(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override {
        // A row out of range still counts as an answered message: the result is -1 but the return
        // is true. False only means that the message is of another kind.
        if (message != KQ_MSG_GETITEMRECT)
            return false;
        *result = ItemRect(static_cast<int32_t>(wParam), reinterpret_cast<CKQxRect*>(lParam))
                      ? 0
                      : -1;
        return true;
    }
    // The right and bottom edges lie one past the last pixel: x 0 with width 100 gives a right
    // edge of 100, where QRect::right() would give 99.
    bool ItemRect(int32_t index, CKQxRect* rect) const {
        // Waiting lines have no row in the view yet, so they go in before the index is held
        // against the count.
        if (list)
            list->lines.Flush();
        if (!list || !rect || index < 0 || index >= list->Count())
            return false;
        // By the row alone, without reading the item.
        QRect r = list->LineRect(index);
        *rect = CKQxRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
        return true;
    }

    QPointer<KqListWidget> list;
};

ListPeer* PeerOf(const CKQWindow* window) {
    return KqPeerOfKind<ListPeer>(window, KqWindowPeer::List);
}

// The list with every line added so far in its model, for anything that reads or changes it.
KqListWidget* ListOf(const CKQWindow* window) {
    ListPeer* peer = PeerOf(window);
    KqListWidget* list = peer ? peer->list.data() : nullptr;
    if (list)
        list->lines.Flush();
    return list;
}

// The list as it is, lines still waiting included.
KqListWidget* UnflushedListOf(const CKQWindow* window) {
    // Nothing is flushed here: a flush at each insertion would tell the view of one row at a time,
    // and one before RemoveAll would show lines that are about to go.
    ListPeer* peer = PeerOf(window);
    return peer ? peer->list.data() : nullptr;
}

} // namespace

int CKQListBox::Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx,
                       int32_t cy, uint32_t style) {
    KqListWidget* list = KqMakeControl<KqListWidget, ListPeer>(this, parent).first;
    if (!list)
        return 0;
    controlId = id;
    // Set before the first line can come, since a sorted list places each line as it is added and
    // lets none wait.
    if (style & KQ_LBS_SORT)
        list->lines.SetSorted(true);
    list->setGeometry(x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
    KqApplyCreateStyle(list, style);
    return 1;
}

int32_t CKQListBox::GetCount() const {
    KqListWidget* list = ListOf(this);
    return list ? list->Count() : 0;
}

int32_t CKQListBox::GetCurrentSelection() const {
    KqListWidget* list = ListOf(this);
    if (!list)
        return -1;
    return list->SelectedRow();
}

int CKQListBox::SetCurrentSelection(int32_t index) {
    KqListWidget* list = ListOf(this);
    if (!list)
        return 0;
    // Selecting nothing is a valid request, so -1 is taken out before the range check turns other
    // negative rows away.
    if (index == -1) {
        list->clearSelection();
        return 1;
    }
    if (index < 0 || index >= list->Count())
        return 0;
    const QModelIndex line = list->Index(index);
    list->selectionModel()->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(line);
    return 1;
}

int CKQListBox::GetString(char* buffer, int32_t size, int32_t index) const {
    KqListWidget* list = ListOf(this);
    if (!list || !buffer || size < 1 || index < 0 || index >= list->Count())
        return 0;
    KqLineStore::Line line{};
    if (list->lines.Find(index, &line)) {
        // The terminator needs a byte of its own: a line of 5 bytes fits a buffer of 6, and the
        // copy takes all 6; with a buffer of 5 it goes to CopyBytes.
        if (line.length < size) {
            std::memcpy(buffer, line.bytes, static_cast<size_t>(line.length) + 1);
            // The copy is mostly measured next; the measure finds the line's kept width.
            KqLineStore::NoteCopied(buffer, &list->lines.Store(), static_cast<size_t>(index));
            return 1;
        }
        KqLineStore::NoteCopied(nullptr, nullptr, 0);
        return kqtext::CopyBytes(line.bytes, line.length, buffer, size) >= 0 ? 1 : 0;
    }
    // The buffer is about to get text that does not come from the store, so no earlier note may
    // stand for it.
    KqLineStore::NoteCopied(nullptr, nullptr, 0);
    const QString text = list->lines.Text(index);
    // A line of plain ASCII that fits is the same bytes in every code page; owners read every
    // line when they rebuild their tooltips, so it is copied without a converted copy first.
    const qsizetype length = text.size();
    if (length < size) {
        const QChar* chars = text.constData();
        qsizetype i = 0;
        // Stops at the first character outside ASCII. What was written by then does not matter, as
        // CopyOut gets the whole text and the buffer from its start.
        while (i < length && chars[i].unicode() < 0x80) {
            buffer[i] = static_cast<char>(chars[i].unicode());
            ++i;
        }
        if (i == length) {
            buffer[length] = '\0';
            return 1;
        }
    }
    return kqtext::CopyOut(text, buffer, size) >= 0 ? 1 : 0;
}

// Counted in bytes, not characters, and without the terminator: a buffer for GetString needs one
// more.
int32_t CKQListBox::GetStringLength(int32_t index) const {
    KqListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->Count())
        return -1;
    KqLineStore::Line line{};
    if (list->lines.Find(index, &line))
        return line.length;
    return static_cast<int32_t>(kqtext::FromUnicode(list->lines.Text(index)).size());
}

int32_t CKQListBox::AddString(const char* text) { return InsertString(-1, text); }

int32_t CKQListBox::InsertString(int32_t index, const char* text) {
    KqListWidget* list = UnflushedListOf(this);
    // Total includes waiting lines and those of a refill, so a caller can insert at the end of
    // what it has added before the view has any of those rows.
    if (!list || index < -1 || index > list->lines.Total())
        return -1;
    return list->lines.Add(index, text);
}

// Returns how many lines are left, so 0 is a success that emptied the list and -1 is the failure.
int32_t CKQListBox::RemoveString(int32_t index) {
    KqListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->Count())
        return -1;
    list->lines.Remove(index);
    return list->Count();
}

void CKQListBox::RemoveAll() {
    if (KqListWidget* list = UnflushedListOf(this))
        list->lines.Empty();
}

int32_t CKQListBox::ItemFromPoint(const CKQxPoint& point) const {
    KqListWidget* list = ListOf(this);
    if (!list)
        return -1;
    QModelIndex index = list->indexAt(QPoint(point.x, point.y));
    return index.isValid() ? index.row() : -1;
}

int CKQListBox::GetItemRect(int32_t index, CKQxRect* rect) const {
    ListPeer* listPeer = PeerOf(this);
    return listPeer && listPeer->ItemRect(index, rect) ? 1 : 0;
}
