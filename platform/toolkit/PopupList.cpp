// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQPopupList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/LineStore.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

void InstallAccessibleFactory();

class KqComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit KqComboBox(QWidget* parent) : QComboBox(parent) {
        InstallAccessibleFactory();
        // Mouse and keyboard choices alike; programmatic changes stay silent.
        connect(this, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { kqgesture::ItemPicked(peer, ChildId()); });
    }

    ~KqComboBox() override { peer = nullptr; }

    QPointer<KqWindowPeer> peer;

    int32_t ChildId() const {
        CKQWindow* w = peer ? peer->Window() : nullptr;
        return w ? static_cast<CKQControl*>(w)->GetId() : 0;
    }

protected:
    // A refill still open is resolved before the box paints, opens or takes input.
    bool event(QEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override {
        if (kqgesture::IsContextKey(event)) {
            event->accept();
            kqgesture::ContextRequested(peer, -1, QPoint(0, height()));
            return;
        }
        QComboBox::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        if (event->reason() == QContextMenuEvent::Keyboard)
            return;
        // The closed box shows no items, so no item lies under the point; a listener that
        // applies the index elsewhere (another list's selection) must not get this one's.
        kqgesture::ContextRequested(peer, -1, event->pos());
    }

    void focusInEvent(QFocusEvent* event) override {
        QComboBox::focusInEvent(event);
        kqgesture::FocusChanged(peer, true);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        kqgesture::FocusChanged(peer, false);
    }
};

// What assistive tools read for a popup list. The widget library names a closed drop-down
// list by its current item on this system, leaving its label to a neighbouring text; a
// popup list has none, so the name the toolkit gives it comes first and the current item is
// its value.
class KqPopupAccessible : public QAccessibleWidget {
public:
    explicit KqPopupAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            QString name = Combo()->accessibleName();
            return name.isEmpty() ? Combo()->currentText() : name;
        }
        case QAccessible::Value:
            return Combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return Combo()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Combo()->view() ? QAccessible::queryAccessibleInterface(Combo()->view())
                                             : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction())
            Combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* PopupAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("KqComboBox") && object && object->isWidgetType())
        return new KqPopupAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

bool factoryInstalled = false;

void RemoveAccessibleFactory() {
    if (factoryInstalled)
        QAccessible::removeFactory(&PopupAccessibleFactory);
    factoryInstalled = false;
}

// The factory is code of this library. Registered after the widget library's list of
// factories exists, the removal runs before that list goes at the process's end, and with
// this library when a host unloads it first.
void InstallAccessibleFactory() {
    if (factoryInstalled)
        return;
    QAccessible::installFactory(&PopupAccessibleFactory);
    factoryInstalled = true;
    std::atexit(RemoveAccessibleFactory);
}

// The popup list's items, as the list box's lines are kept: the bytes of every item beside
// the box's model, and an emptying followed by the same items again (every refill of the
// folders after a change to one preset) told to the model only where the items differ.
class PopupPeer : public KqWindowPeer {
public:
    PopupPeer(CKQWindow* ownerWindow, KqComboBox* comboWidget)
        : KqWindowPeer(ownerWindow, comboWidget, true), combo(comboWidget) {
        comboWidget->peer = this;
        WatchToolTips(comboWidget);
        QAbstractItemModel* model = comboWidget->model();
        auto changed = [this]() {
            if (!changing)
                shown.Forget();
        };
        QObject::connect(model, &QAbstractItemModel::dataChanged, this, changed);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        QObject::connect(model, &QAbstractItemModel::modelReset, this, changed);
    }
    Kind WidgetKind() const override { return Popup; }
    void Settle() override { Resolve(); }
    static QEvent::Type ResolveEvent() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    int Count() const {
        if (refilling)
            return static_cast<int>(next.Count());
        return combo ? combo->count() : 0;
    }
    int32_t Insert(int32_t index, const char* text) {
        if (refilling) {
            const size_t row = index == -1 ? next.Count() : static_cast<size_t>(index);
            if (next.Put(row, text, GetACP()))
                return static_cast<int32_t>(row);
            Resolve();
        }
        int row = index == -1 ? combo->count() : index;
        // A new first item must not become the selection by itself; only the user or the
        // caller selects.
        int before = combo->currentIndex();
        bool silent = combo->blockSignals(true);
        {
            Changing scope(*this);
            combo->insertItem(row, kqtext::ToUnicode(text));
        }
        shown.Insert(static_cast<size_t>(row), text, GetACP());
        if (before == -1)
            combo->setCurrentIndex(-1);
        combo->blockSignals(silent);
        return row;
    }
    void Remove(int row) {
        {
            Changing scope(*this);
            combo->removeItem(row);
        }
        shown.Remove(static_cast<size_t>(row));
    }
    void Empty() {
        if (refilling) {
            next.Clear();
            return;
        }
        if (combo->count() > 0) {
            refilling = true;
            next.Clear();
            // A box held from before is brought up to date by the event loop at the latest.
            QCoreApplication::postEvent(combo, new QEvent(ResolveEvent()));
            return;
        }
        Changing scope(*this);
        combo->clear();
        shown.Clear();
    }
    // The item's bytes as added, or false when the model's text is the item.
    bool Find(int row, KqLineStore::Line* line) const {
        return row >= 0 && shown.Find(static_cast<size_t>(row), GetACP(), line);
    }

    // The refill's items go into the model: only those between the items both begin and end
    // with are removed and inserted, and nothing is current afterwards, as after a clear.
    void Resolve() {
        if (!refilling || !combo)
            return;
        refilling = false;
        const int had = combo->count();
        const int wanted = static_cast<int>(next.Count());
        auto line = [this](int row) {
            KqLineStore::Line found{};
            next.Find(static_cast<size_t>(row), next.CodePage(), &found);
            return found;
        };
        int front = 0;
        while (front < had && front < wanted && Same(front, line(front)))
            ++front;
        int back = 0;
        while (back < had - front && back < wanted - front &&
               Same(had - 1 - back, line(wanted - 1 - back)))
            ++back;
        const int oldRows = had - front - back;
        const int newRows = wanted - front - back;
        const bool silent = combo->blockSignals(true);
        {
            Changing scope(*this);
            if (oldRows > 0)
                combo->model()->removeRows(front, oldRows);
            if (newRows > 0) {
                QStringList texts;
                texts.reserve(newRows);
                for (int i = 0; i < newRows; ++i) {
                    const KqLineStore::Line added = line(front + i);
                    texts.append(kqtext::ToUnicode(added.bytes, added.length));
                }
                combo->insertItems(front, texts);
            }
        }
        combo->blockSignals(silent);
        shown.TakeLines(next);
        // An emptied box has no current item, and the items added after it choose none.
        combo->setCurrentIndex(-1);
    }

    // The height asked for is the opened list's: the closed box keeps one line's height and
    // the rest decides how many items the opened list shows.
    void SetSize(const CKQxSize& size) override {
        if (!combo)
            return;
        int closed = combo->sizeHint().height();
        int width = size.cx < 0 ? 0 : size.cx;
        combo->resize(width, closed);
        int line = combo->view() ? combo->view()->sizeHintForRow(0) : 0;
        if (line <= 0)
            line = closed;
        int visible = (size.cy - closed) / line;
        combo->setMaxVisibleItems(visible < 1 ? 1 : visible);
    }

    QPointer<KqComboBox> combo;

private:
    bool Same(int row, const KqLineStore::Line& line) const {
        KqLineStore::Line had{};
        if (shown.Find(static_cast<size_t>(row), next.CodePage(), &had))
            return had.length == line.length &&
                   std::memcmp(had.bytes, line.bytes, static_cast<size_t>(line.length)) == 0;
        return combo->itemText(row) == kqtext::ToUnicode(line.bytes, line.length);
    }

    class Changing {
    public:
        explicit Changing(PopupPeer& peer) : flag(peer.changing) { flag = true; }
        ~Changing() { flag = false; }

    private:
        bool& flag;
    };

    KqLineStore shown;
    KqLineStore next;
    bool refilling = false;
    bool changing = false;
};

bool KqComboBox::event(QEvent* event) {
    if (auto* popupPeer = static_cast<PopupPeer*>(peer.data()))
        popupPeer->Resolve();
    if (event->type() == PopupPeer::ResolveEvent())
        return true;
    return QComboBox::event(event);
}

PopupPeer* PopupPeerOf(const CKQWindow* window) {
    PopupPeer* peer = KqPeerOfKind<PopupPeer>(window, KqWindowPeer::Popup);
    return peer && peer->combo ? peer : nullptr;
}

// The box with its refill resolved, for anything that reads or changes its items.
KqComboBox* ComboOf(const CKQWindow* window) {
    PopupPeer* peer = PopupPeerOf(window);
    if (!peer)
        return nullptr;
    peer->Resolve();
    return peer->combo.data();
}

} // namespace

int CKQPopupList::Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx,
                         int32_t cy, uint32_t style, int32_t) {
    auto [combo, popupPeer] = KqMakeControl<KqComboBox, PopupPeer>(this, parent);
    if (!combo)
        return 0;
    controlId = id;
    combo->move(x, y);
    popupPeer->SetSize(CKQxSize{cx, cy});
    KqApplyCreateStyle(combo, style);
    return 1;
}

int32_t CKQPopupList::GetCount() const {
    KqComboBox* combo = ComboOf(this);
    return combo ? combo->count() : 0;
}

int32_t CKQPopupList::GetCurrentSelection() const {
    KqComboBox* combo = ComboOf(this);
    return combo ? combo->currentIndex() : -1;
}

int CKQPopupList::SetCurrentSelection(int32_t index) {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < -1 || index >= combo->count())
        return 0;
    combo->setCurrentIndex(index);
    return 1;
}

int CKQPopupList::GetString(char* buffer, int32_t size, int32_t index) const {
    KqComboBox* combo = ComboOf(this);
    if (!combo || !buffer || size < 1 || index < 0 || index >= combo->count())
        return 0;
    KqLineStore::Line line{};
    if (PopupPeerOf(this)->Find(index, &line)) {
        if (line.length < size) {
            std::memcpy(buffer, line.bytes, static_cast<size_t>(line.length) + 1);
            return 1;
        }
        return kqtext::CopyBytes(line.bytes, line.length, buffer, size) >= 0 ? 1 : 0;
    }
    return kqtext::CopyOut(combo->itemText(index), buffer, size) >= 0 ? 1 : 0;
}

int32_t CKQPopupList::GetStringLength(int32_t index) const {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < 0 || index >= combo->count())
        return -1;
    KqLineStore::Line line{};
    if (PopupPeerOf(this)->Find(index, &line))
        return line.length;
    return static_cast<int32_t>(kqtext::FromUnicode(combo->itemText(index)).size());
}

int32_t CKQPopupList::AddString(const char* text) { return InsertString(-1, text); }

int32_t CKQPopupList::InsertString(int32_t index, const char* text) {
    PopupPeer* popupPeer = PopupPeerOf(this);
    if (!popupPeer || index < -1 || index > popupPeer->Count())
        return -1;
    return popupPeer->Insert(index, text);
}

int32_t CKQPopupList::RemoveString(int32_t index) {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < 0 || index >= combo->count())
        return -1;
    PopupPeerOf(this)->Remove(index);
    return combo->count();
}

void CKQPopupList::RemoveAll() {
    if (PopupPeer* popupPeer = PopupPeerOf(this))
        popupPeer->Empty();
}

int32_t CKQPopupList::ItemFromPoint(const CKQxPoint& point) const {
    KqComboBox* combo = ComboOf(this);
    if (!combo || !combo->view() || !combo->view()->isVisible())
        return -1;
    QModelIndex index = combo->view()->indexAt(QPoint(point.x, point.y));
    return index.isValid() ? index.row() : -1;
}

#include "PopupList.moc"
