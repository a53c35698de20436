// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQPopupList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include <cstdlib>
#include <new>

#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"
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

class PopupPeer : public KqWindowPeer {
public:
    PopupPeer(CKQWindow* ownerWindow, KqComboBox* comboWidget)
        : KqWindowPeer(ownerWindow, comboWidget, true), combo(comboWidget) {
        comboWidget->peer = this;
        WatchToolTips(comboWidget);
    }
    Kind WidgetKind() const override { return Popup; }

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
};

KqComboBox* ComboOf(const CKQWindow* window) {
    PopupPeer* peer = KqPeerOfKind<PopupPeer>(window, KqWindowPeer::Popup);
    return peer ? peer->combo.data() : nullptr;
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
    return kqtext::CopyOut(combo->itemText(index), buffer, size) >= 0 ? 1 : 0;
}

int32_t CKQPopupList::GetStringLength(int32_t index) const {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < 0 || index >= combo->count())
        return -1;
    return static_cast<int32_t>(kqtext::FromUnicode(combo->itemText(index)).size());
}

int32_t CKQPopupList::AddString(const char* text) { return InsertString(-1, text); }

int32_t CKQPopupList::InsertString(int32_t index, const char* text) {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < -1 || index > combo->count())
        return -1;
    int row = index == -1 ? combo->count() : index;
    // A new first item must not become the selection by itself; only the user or the
    // caller selects.
    int before = combo->currentIndex();
    bool silent = combo->blockSignals(true);
    combo->insertItem(row, kqtext::ToUnicode(text));
    if (before == -1)
        combo->setCurrentIndex(-1);
    combo->blockSignals(silent);
    return row;
}

int32_t CKQPopupList::RemoveString(int32_t index) {
    KqComboBox* combo = ComboOf(this);
    if (!combo || index < 0 || index >= combo->count())
        return -1;
    combo->removeItem(index);
    return combo->count();
}

void CKQPopupList::RemoveAll() {
    if (KqComboBox* combo = ComboOf(this))
        combo->clear();
}

int32_t CKQPopupList::ItemFromPoint(const CKQxPoint& point) const {
    KqComboBox* combo = ComboOf(this);
    if (!combo || !combo->view() || !combo->view()->isVisible())
        return -1;
    QModelIndex index = combo->view()->indexAt(QPoint(point.x, point.y));
    return index.isValid() ? index.row() : -1;
}

#include "PopupList.moc"
