// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <new>

#include "host/toolkit/CKQMenu.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// The Qt side of a button. It keeps no window pointer of its own but reaches the CKQButton through
// the peer each time, so painting and clicking cope with a window that has gone.
class KqButtonWidget : public QPushButton {
public:
    explicit KqButtonWidget(QWidget* parent) : QPushButton(parent) {
        // Inside a QDialog, Qt would otherwise make the button answer Enter pressed elsewhere in
        // the dialog.
        setAutoDefault(false);
        // Mouse, Space and the click() call in keyPressEvent all arrive through this one signal.
        connect(this, &QPushButton::clicked, this, [this]() { Clicked(); });
    }

    ~KqButtonWidget() override { peer = nullptr; }

    // Becomes null by itself when the peer is destroyed.
    QPointer<KqWindowPeer> peer;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        CKQButton* button = Button();
        if (button) {
            // Without a painted caption the widget's own text, set by initStyleOption, stays.
            if (const ByteString* caption = button->GetPaintedCaption())
                option.text = kqtext::ToUnicode(caption->c_str(), caption->GetLength());
            // Changes only this drawing's option; the widget's palette keeps its colour.
            if (faceSet)
                option.palette.setColor(QPalette::Button, face);
        }
        painter.drawControl(QStyle::CE_PushButton, option);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Enter clicks a focused button as Space does, and the context keys open its menu:
        // a button has no context of its own to offer.
        if (kqgesture::IsEnterKey(event) || kqgesture::IsContextKey(event)) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    // Accepted and dropped, so that Qt does not pass it on to the parent widget.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

public:
    bool faceSet = false;
    QColor face;

private:
    // Null once the peer or its window is gone, so callers must check. The cast holds because
    // CKQButton::Create is what makes these widgets.
    CKQButton* Button() const {
        return peer && peer->Window() ? static_cast<CKQButton*>(peer->Window()) : nullptr;
    }

    void Clicked() {
        // The menu's loop runs inside this handler: whatever is destroyed meanwhile must wait
        // until the handler has returned.
        KqDeliveryScope scope;
        CKQButton* button = Button();
        if (!button)
            return;
        // Read before the menu runs, because the button object may not exist afterwards.
        int32_t id = button->GetId();
        CKQMenu* menu = button->GetClickMenu();
        if (!menu) {
            kqgesture::ControlCommand(peer, id, static_cast<uint32_t>(id));
            return;
        }
        QPointer<KqButtonWidget> self(this);
        QPoint below = mapToGlobal(QPoint(0, height()));
        // Opens at the button's lower left corner, in screen coordinates. After it returns,
        // neither button nor menu may be touched, and the member peer only if self is still set. A
        // command of 0 sends nothing.
        uint32_t command = menu->TrackPopup(CKQxPoint{below.x(), below.y()}, button);
        // The menu runs its own loop; the button may have gone meanwhile.
        if (self && command != 0)
            kqgesture::MenuCommandChosen(peer, id, command);
    }
};

// Ties a CKQButton to its widget. Either may go first, so the methods check the widget pointer
// before using it.
class ButtonPeer : public KqWindowPeer {
public:
    ButtonPeer(CKQWindow* ownerWindow, KqButtonWidget* buttonWidget)
        : KqWindowPeer(ownerWindow, buttonWidget, true), button(buttonWidget) {
        // The way back from widget to window; without it Button() is null and clicks do nothing.
        buttonWidget->peer = this;
        WatchToolTips(buttonWidget);
    }
    Kind WidgetKind() const override { return Button; }
    void SetText(const QString& text) override {
        if (button)
            button->setText(text);
    }
    QString Text() const override { return button ? button->text() : QString(); }
    // A custom button shows the caption it keeps, not the widget's text.
    QString VisibleText() const override {
        CKQButton* owner = button && Window() ? static_cast<CKQButton*>(Window()) : nullptr;
        if (owner)
            if (const ByteString* caption = owner->GetPaintedCaption())
                return kqtext::ToUnicode(caption->c_str(), caption->GetLength());
        return Text();
    }

    QPointer<KqButtonWidget> button;
};

// Null when there is no button peer or its widget has gone. Callers then just keep their own
// state, which Create applies later.
KqButtonWidget* WidgetOf(const CKQWindow* window) {
    ButtonPeer* peer = KqPeerOfKind<ButtonPeer>(window, KqWindowPeer::Button);
    return peer ? peer->button.data() : nullptr;
}

} // namespace

// The flag is separate because colour 0 is black, a valid choice.
CKQButton::CKQButton() : hasFaceColor(0), faceColor(0) {}
CKQButton::~CKQButton() = default;

// Returns 0 without changing controlId or the widget when the control cannot be made.
int CKQButton::Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
                      uint32_t style, const char* text) {
    auto [button, buttonPeer] = KqMakeControl<KqButtonWidget, ButtonPeer>(this, parent);
    if (!button)
        return 0;
    controlId = id;
    button->setText(kqtext::ToUnicode(text));
    buttonPeer->UpdateAccessibleText();
    // A colour chosen before creation was only stored, and reaches the widget here.
    if (hasFaceColor) {
        button->faceSet = true;
        // The colour is packed as 0xRRGGBB: 0x336699 gives red 51, green 102 and blue 153.
        button->face = QColor((faceColor >> 16) & 0xFF, (faceColor >> 8) & 0xFF, faceColor & 0xFF);
    }
    button->setGeometry(x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
    KqApplyCreateStyle(button, style);
    return 1;
}

// Works before and after Create: the members keep the colour for a later widget, and an existing
// one is repainted.
void CKQButton::SetButtonFaceColor(const CKQColor& color) {
    faceColor = color.GetRGB();
    hasFaceColor = 1;
    if (KqButtonWidget* button = WidgetOf(this)) {
        button->faceSet = true;
        button->face = QColor((faceColor >> 16) & 0xFF, (faceColor >> 8) & 0xFF, faceColor & 0xFF);
        button->update();
    }
}

uint32_t CKQButton::GetButtonFaceColor() const {
    if (hasFaceColor)
        return faceColor;
    // With no colour set, the answer comes from the widget's palette, or from the application's
    // before there is a widget, packed the same way: 240, 240, 240 gives 0xF0F0F0.
    KqButtonWidget* button = WidgetOf(this);
    QColor c = button ? button->palette().color(QPalette::Button)
                      : QGuiApplication::palette().color(QPalette::Button);
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

XKQButton::XKQButton() : popupMenu(nullptr) {}

XKQButton::~XKQButton() {
    // The window goes first, while the menu that a click could open still exists.
    Destroy();
    delete popupMenu;
}

// Makes one menu only: a second call returns 0 and keeps the first.
int XKQButton::CreatePopupMenu() {
    if (popupMenu)
        return 0;
    popupMenu = new (std::nothrow) CKQMenu;
    if (!popupMenu)
        return 0;
    if (!popupMenu->CreatePopup()) {
        delete popupMenu;
        // Reset so that a later call can try again and the destructor does not delete it twice.
        popupMenu = nullptr;
        return 0;
    }
    return 1;
}

int XKQButton::Destroy() {
    // The menu belongs to the button object, not to its window: it survives re-creation.
    return CKQButton::Destroy();
}

// Called here as well as in the base, because caption is already destroyed when the base
// destructor runs.
XKQCustomButton::~XKQCustomButton() { Destroy(); }

int XKQCustomButton::Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx,
                            int32_t cy, uint32_t style, uint32_t, const char* text) {
    // Stored before the widget is made, so the caption is in place for whatever creation asks of
    // it. The unnamed number is ignored.
    caption.Assign(text);
    return CKQButton::Create(id, parent, x, y, cx, cy, style, text);
}

// Succeeds without a widget too, since the caption is kept here. The widget's own text is left as
// it was, so the repaint and the accessible text must be requested by hand.
int XKQCustomButton::SetText(const char* text) {
    caption.Assign(text);
    if (KqButtonWidget* button = WidgetOf(this)) {
        button->update();
        GetPeer()->UpdateAccessibleText();
    }
    return 1;
}

int32_t XKQCustomButton::GetText(char* buffer, int32_t size) const {
    if (!buffer || size < 1)
        return 0;
    // Cut at a character boundary, the way texts from the window are cut.
    int32_t n = kqtext::CopyBytes(caption.c_str(), caption.GetLength(), buffer, size);
    // A negative count is reported as no bytes.
    return n < 0 ? 0 : n;
}
