#include "host/toolkit/CKQListBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/kqkernel.h"

#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/ListLines.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

class ListPeer;

// Lines are drawn in the viewport, so that is the client area: item rectangles, points and
// tooltips are all in its coordinates.
//
// Moving the view over the same lines moves every line's rectangle by the same distance,
// and the peer keeps rectangle tooltips where the lines lie in the whole list (TipOrigin is
// the view's place), so a move touches no tooltip and is not reported: a rebuild there would
// give the same tooltips, moved, after measuring every line. A new layout of the lines
// (their number or their room changed the scroll range) can change the rectangles
// themselves, so that is reported as KQ_WINDOW_SCROLLED.
class KqListWidget : public QListWidget {
public:
    explicit KqListWidget(QWidget* parent) : QListWidget(parent) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        viewport()->setMouseTracking(true);
        KqFitLinesToWidth(this);
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, this, [this]() { LinesLaidOut(); });
        // Lines changed by anyone but the toolkit are no longer the bytes kept for them.
        QAbstractItemModel* lines = model();
        auto changed = [this]() {
            if (!changingLines)
                Unkeep();
        };
        connect(lines, &QAbstractItemModel::dataChanged, this, changed);
        connect(lines, &QAbstractItemModel::rowsInserted, this, changed);
        connect(lines, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(lines, &QAbstractItemModel::rowsMoved, this, changed);
        connect(lines, &QAbstractItemModel::layoutChanged, this, changed);
        connect(lines, &QAbstractItemModel::modelReset, this, changed);
    }

    ~KqListWidget() override {
        ++KqLinesEpoch();
        QObject::disconnect(model(), nullptr, this, nullptr);
        // Scroll bars go after this part of the widget; nothing they say may reach it.
        QObject::disconnect(verticalScrollBar(), nullptr, this, nullptr);
        QObject::disconnect(horizontalScrollBar(), nullptr, this, nullptr);
        peer = nullptr;
    }

    QPointer<KqWindowPeer> peer;

    // How far the lines are scrolled: item rectangles are their places in the list less this.
    QPoint ViewPlace() const { return QPoint(horizontalOffset(), verticalOffset()); }

    // Lines added at the end wait here and go into the model in one insertion, before
    // anything reads the list: a toolkit query flushes them, and so does any event that
    // reaches the list or its viewport (a paint, a show, a layout, input), at the latest the
    // one posted with the first of them. Inserting line by line costs the model and the view
    // their bookkeeping once per line.
    int Total() const { return count() + static_cast<int>(pending.size()); }
    bool Append(const char* text) {
        try {
            if (pending.isEmpty())
                QCoreApplication::postEvent(this, new QEvent(FlushEvent()));
            pending.append(kqtext::ToUnicode(text));
        } catch (const std::bad_alloc&) {
            return false;
        }
        Keep(Total() - 1, text);
        // In parts, so that the waiting texts take little memory beside the model's items;
        // each part still costs the model and the view their bookkeeping only once.
        if (pending.size() >= kMostPending)
            Flush();
        return true;
    }
    void Flush() {
        if (pending.isEmpty())
            return;
        QStringList lines;
        lines.swap(pending);
        changingLines = true;
        insertItems(count(), lines);
        changingLines = false;
    }

    // Changes made by the toolkit itself, which keeps its bytes in step.
    void Insert(int row, QListWidgetItem* item) {
        changingLines = true;
        insertItem(row, item);
        changingLines = false;
    }
    void Remove(int row) {
        changingLines = true;
        delete takeItem(row);
        changingLines = false;
        if (!kept)
            return;
        ++KqLinesEpoch();
        const Line& line = keptLines[static_cast<size_t>(row)];
        keptGarbage += static_cast<size_t>(line.length) + 1;
        keptLines.erase(keptLines.begin() + row);
        if (keptGarbage > keptBytes.size() / 2 && keptGarbage > 4096)
            Compact();
    }
    void Empty() {
        pending.clear();
        changingLines = true;
        clear();
        changingLines = false;
        ++KqLinesEpoch();
        keptLines.clear();
        keptBytes.clear();
        keptGarbage = 0;
        kept = true;
    }

    // The line's bytes as added, or null once they are not known (the code page changed, the
    // widget was changed from outside, memory ran out): then the model's text is the line.
    struct Line {
        uint32_t offset;
        int32_t length;
        KqLineWidth width;
    };
    Line* KeptLine(int row) {
        if (!kept || GetACP() != keptPage || row < 0 ||
            static_cast<size_t>(row) >= keptLines.size())
            return nullptr;
        return &keptLines[static_cast<size_t>(row)];
    }
    const char* BytesOf(const Line& line) const { return keptBytes.data() + line.offset; }

    // Keeps the bytes of a line the model has or will have at the row.
    void Keep(int row, const char* text) {
        if (!kept)
            return;
        if (keptLines.empty())
            keptPage = GetACP();
        const size_t length = text ? std::strlen(text) : 0;
        if (keptPage != GetACP() || static_cast<size_t>(row) > keptLines.size() ||
            keptBytes.size() + length + 1 > kMostBytesKept) {
            Unkeep();
            return;
        }
        try {
            Line line{static_cast<uint32_t>(keptBytes.size()), static_cast<int32_t>(length), {}};
            if (keptBytes.size() + length + 1 > keptBytes.capacity())
                ++KqLinesEpoch();
            keptBytes.append(text ? text : "", length);
            keptBytes.push_back('\0');
            if (static_cast<size_t>(row) == keptLines.size()) {
                const bool moves = keptLines.size() == keptLines.capacity();
                keptLines.push_back(line);
                if (moves)
                    ++KqLinesEpoch();
            } else {
                keptLines.insert(keptLines.begin() + row, line);
                ++KqLinesEpoch();
            }
        } catch (const std::bad_alloc&) {
            Unkeep();
        }
    }

    int32_t ChildId() const {
        CKQWindow* w = peer ? peer->Window() : nullptr;
        return w ? static_cast<CKQControl*>(w)->GetId() : 0;
    }

protected:
    bool event(QEvent* event) override {
        Flush();
        if (event->type() == FlushEvent())
            return true;
        return QListWidget::event(event);
    }

    bool viewportEvent(QEvent* event) override {
        Flush();
        return QListWidget::viewportEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QListWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            kqgesture::DoubleClicked(peer, ChildId());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        QListWidget::mouseMoveEvent(event);
        KqCursorScope scope(viewport());
        kqgesture::CursorOver(peer);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (kqgesture::IsEnterKey(event)) {
            event->accept();
            kqgesture::EnterPressed(peer, ChildId());
            return;
        }
        if (kqgesture::IsContextKey(event)) {
            event->accept();
            // Below the selected line, so the menu opens where the keyboard user looks.
            QList<QListWidgetItem*> selected = selectedItems();
            int row = selected.isEmpty() ? -1 : this->row(selected.first());
            QPoint at(0, 0);
            if (row >= 0) {
                QRect r = visualItemRect(selected.first());
                at = QPoint(r.left(), r.top() + r.height());
            }
            kqgesture::ContextRequested(peer, row, at);
            return;
        }
        int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before)
            ShowToolTipOfCurrent();
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        // The keyboard's request was answered when the key came.
        if (event->reason() == QContextMenuEvent::Keyboard)
            return;
        QModelIndex index = indexAt(event->pos());
        kqgesture::ContextRequested(peer, index.isValid() ? index.row() : -1, event->pos());
    }

    void resizeEvent(QResizeEvent* event) override {
        // A new scroll range from the new size is part of the resize, reported once.
        resizing = true;
        QListWidget::resizeEvent(event);
        resizing = false;
        kqgesture::Resized(peer);
    }

    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        kqgesture::FocusChanged(peer, true);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QListWidget::focusOutEvent(event);
        kqgesture::FocusChanged(peer, false);
    }

private:
    static QEvent::Type FlushEvent() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    static constexpr qsizetype kMostPending = 4096;
    QStringList pending;

    void Unkeep() {
        if (!kept)
            return;
        ++KqLinesEpoch();
        kept = false;
        std::vector<Line>().swap(keptLines);
        std::string().swap(keptBytes);
        keptGarbage = 0;
    }

    void Compact() {
        try {
            std::string bytes;
            bytes.reserve(keptBytes.size() - keptGarbage);
            for (Line& line : keptLines) {
                const uint32_t offset = static_cast<uint32_t>(bytes.size());
                bytes.append(keptBytes.data() + line.offset, static_cast<size_t>(line.length) + 1);
                line.offset = offset;
            }
            keptBytes.swap(bytes);
            keptGarbage = 0;
        } catch (const std::bad_alloc&) {
            Unkeep();
        }
    }

    static constexpr size_t kMostBytesKept = size_t(1) << 31;
    bool changingLines = false;
    bool kept = true;
    unsigned int keptPage = 0;
    std::vector<Line> keptLines;
    std::string keptBytes;
    size_t keptGarbage = 0;  // bytes of removed lines

    void LinesLaidOut() {
        if (!resizing)
            kqgesture::Scrolled(peer);
    }

    bool resizing = false;

    // A line reached by keyboard shows the tooltip a mouse over it would show.
    void ShowToolTipOfCurrent() {
        if (!peer || currentRow() < 0)
            return;
        QRect r = visualItemRect(currentItem());
        if (const KqWindowPeer::Tip* tip = peer->RectTipAt(r.center()))
            QToolTip::showText(viewport()->mapToGlobal(r.bottomLeft()), tip->text, viewport(), r);
    }
};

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
            list->Flush();
    }
    QWidget* ClientWidget() const override { return list ? list->viewport() : nullptr; }
    QPoint TipOrigin() const override { return list ? list->ViewPlace() : QPoint(); }
    bool Message(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override {
        if (message != KQ_MSG_GETITEMRECT)
            return false;
        *result = ItemRect(static_cast<int32_t>(wParam), reinterpret_cast<CKQxRect*>(lParam))
                      ? 0
                      : -1;
        return true;
    }
    bool ItemRect(int32_t index, CKQxRect* rect) const {
        if (list)
            list->Flush();
        if (!list || !rect || index < 0 || index >= list->count())
            return false;
        // By the model's index, which is the item's without reading the item.
        QRect r = list->visualRect(list->model()->index(index, 0));
        *rect = CKQxRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
        return true;
    }

    QPointer<KqListWidget> list;
};

ListPeer* PeerOf(const CKQWindow* window) {
    KqWindowPeer* peer = window->GetPeer();
    return peer && peer->WidgetKind() == KqWindowPeer::List ? static_cast<ListPeer*>(peer)
                                                            : nullptr;
}

// The list with every line added so far in its model, for anything that reads or changes it.
KqListWidget* ListOf(const CKQWindow* window) {
    ListPeer* peer = PeerOf(window);
    KqListWidget* list = peer ? peer->list.data() : nullptr;
    if (list)
        list->Flush();
    return list;
}

// The list as it is, lines still waiting included.
KqListWidget* UnflushedListOf(const CKQWindow* window) {
    ListPeer* peer = PeerOf(window);
    return peer ? peer->list.data() : nullptr;
}

} // namespace

int CKQListBox::Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx,
                       int32_t cy, uint32_t style) {
    if (Exists() || !parent || !parent->GetPeer() || !parent->GetPeer()->Widget())
        return 0;
    Destroy();
    auto* list = new (std::nothrow) KqListWidget(parent->GetPeer()->ClientWidget());
    if (!list)
        return 0;
    auto* listPeer = new (std::nothrow) ListPeer(this, list);
    if (!listPeer) {
        delete list;
        return 0;
    }
    controlId = id;
    SetPeer(listPeer);
    if (style & KQ_LBS_SORT)
        list->setSortingEnabled(true);
    list->setGeometry(x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
    list->setEnabled(!(style & KQ_WS_DISABLED));
    list->setVisible((style & KQ_WS_VISIBLE) != 0);
    return 1;
}

int32_t CKQListBox::GetCount() const {
    KqListWidget* list = ListOf(this);
    return list ? list->count() : 0;
}

int32_t CKQListBox::GetCurrentSelection() const {
    KqListWidget* list = ListOf(this);
    if (!list)
        return -1;
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

int CKQListBox::SetCurrentSelection(int32_t index) {
    KqListWidget* list = ListOf(this);
    if (!list)
        return 0;
    if (index == -1) {
        list->clearSelection();
        return 1;
    }
    if (index < 0 || index >= list->count())
        return 0;
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    return 1;
}

int CKQListBox::GetString(char* buffer, int32_t size, int32_t index) const {
    KqListWidget* list = ListOf(this);
    if (!list || !buffer || size < 1 || index < 0 || index >= list->count())
        return 0;
    KqLineHint& hint = KqLastLineHandedOut();
    if (KqListWidget::Line* line = list->KeptLine(index)) {
        const char* bytes = list->BytesOf(*line);
        if (line->length < size) {
            std::memcpy(buffer, bytes, static_cast<size_t>(line->length) + 1);
            // Measured next, as a list rebuilding its tooltips does, it finds the width here.
            hint = KqLineHint{buffer, bytes, line->length, &line->width, KqLinesEpoch()};
            return 1;
        }
        hint = KqLineHint{};
        return kqtext::CopyBytes(bytes, line->length, buffer, size) >= 0 ? 1 : 0;
    }
    hint = KqLineHint{};
    const QString text = list->item(index)->text();
    // A line of plain ASCII that fits is the same bytes in every code page; owners read every
    // line when they rebuild their tooltips, so it is copied without a converted copy first.
    const qsizetype length = text.size();
    if (length < size) {
        const QChar* chars = text.constData();
        qsizetype i = 0;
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

int32_t CKQListBox::GetStringLength(int32_t index) const {
    KqListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count())
        return -1;
    if (const KqListWidget::Line* line = list->KeptLine(index))
        return line->length;
    return static_cast<int32_t>(kqtext::FromUnicode(list->item(index)->text()).size());
}

int32_t CKQListBox::AddString(const char* text) { return InsertString(-1, text); }

int32_t CKQListBox::InsertString(int32_t index, const char* text) {
    KqListWidget* list = UnflushedListOf(this);
    if (!list || index < -1 || index > list->Total())
        return -1;
    // A line at the end of an unsorted list waits with the others; any other goes in at once,
    // behind those.
    if (!list->isSortingEnabled() && (index == -1 || index == list->Total())) {
        const int row = list->Total();
        return list->Append(text) ? row : -1;
    }
    list->Flush();
    auto* item = new (std::nothrow) QListWidgetItem(kqtext::ToUnicode(text));
    if (!item)
        return -1;
    int row = index == -1 ? list->count() : index;
    list->Insert(row, item);
    // Only a sorting list can have put it elsewhere; asking costs a search.
    if (list->isSortingEnabled())
        row = list->row(item);
    list->Keep(row, text);
    return row;
}

int32_t CKQListBox::RemoveString(int32_t index) {
    KqListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count())
        return -1;
    list->Remove(index);
    return list->count();
}

void CKQListBox::RemoveAll() {
    if (KqListWidget* list = UnflushedListOf(this))
        list->Empty();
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
