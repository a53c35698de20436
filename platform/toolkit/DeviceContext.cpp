#include "host/toolkit/CKQDC.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/DeviceContextInternals.h"
#include "platform/toolkit/ListLines.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

// The widths of texts in one font, kept from one device context to the next: a list
// measures the same lines again each time it rebuilds its tooltips, and shaping a text costs
// far more than finding its width again. A width is only good for its font and for the code
// page its bytes were read in; another font has a table of its own, and a new code page
// empties the table.
//
// The texts sit end to end in one block and the entries of an open-addressing table point into
// it, so that finding a width touches a slot and the bytes it compares, nothing else.
//
// A list asks for the same texts in the same order each time it rebuilds its tooltips, and in
// a large table every slot it finds is a miss of the processor's cache. Each slot therefore
// remembers the slot found right after it last time, and finding it fetches that one and its
// text ahead, while the caller reads its next line.
struct KqTextWidths {
    explicit KqTextWidths(const QFont& measured)
        : font(measured), metrics(measured), height(metrics.height()) {}

    // The width of a line a list box has just handed out, kept with the line while this table
    // holds the same widths; otherwise found here as any text and kept with the line.
    int32_t Width(const KqLineHint& line) {
        if (line.width->stamp == stamp && GetACP() == codePage)
            return line.width->width;
        int32_t width = Width(line.bytes, line.length);
        line.width->width = width;
        line.width->stamp = stamp;
        return width;
    }

    int32_t Width(const char* text, int32_t length) {
        unsigned int page = GetACP();
        if (page != codePage) {
            Clear();
            codePage = page;
        }
        uint64_t hash = Hash(text, length);
        if (Slot* slot = Find(hash, text, length)) {
            Followed(slot);
            return slot->width;
        }
        int32_t width = metrics.horizontalAdvance(kqtext::ToUnicode(text, length));
        Keep(hash, text, length, width);
        return width;
    }

    const QFont font;
    const QFontMetrics metrics;
    const int32_t height;

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Slot {
        uint64_t hash;
        uint32_t offset;
        int32_t length;  // -1: free
        int32_t width;
        uint32_t next;  // the slot found after this one last time, or kNone
    };

    // Bounds on memory; past them the table starts again, so a list of more lines than
    // this measures again, as it would without the table.
    static constexpr size_t kTextsKept = size_t(1) << 18;
    static constexpr size_t kBytesKept = size_t(32) << 20;

    // Eight bytes a step; the last step mixes the high bits down, since the table takes
    // the low ones.
    static uint64_t Hash(const char* text, int32_t length) {
        constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        uint64_t hash = static_cast<uint64_t>(length) * kMultiplier;
        int32_t i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t word;
            std::memcpy(&word, text + i, sizeof word);
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 29;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, text + i, static_cast<size_t>(length - i));
        hash = (hash ^ tail) * kMultiplier;
        return hash ^ (hash >> 32);
    }

    Slot* Find(uint64_t hash, const char* text, int32_t length) {
        if (entries.empty())
            return nullptr;
        size_t mask = entries.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = entries[i];
            if (slot.length < 0)
                return nullptr;
            if (slot.hash == hash && slot.length == length &&
                std::memcmp(bytes.data() + slot.offset, text, static_cast<size_t>(length)) == 0)
                return &slot;
        }
    }

    // Links the slot found last to this one and fetches the one that came after this one.
    void Followed(Slot* slot) {
        const uint32_t index = static_cast<uint32_t>(slot - entries.data());
        if (last != kNone && last < entries.size())
            entries[last].next = index;
        last = index;
        // Only the slot: reading its offset for the text would wait for it here.
        if (slot->next < entries.size())
            __builtin_prefetch(&entries[slot->next]);
    }

    uint32_t Place(const Slot& kept) {
        size_t mask = entries.size() - 1;
        size_t i = kept.hash & mask;
        while (entries[i].length >= 0)
            i = (i + 1) & mask;
        entries[i] = kept;
        entries[i].next = kNone;
        return static_cast<uint32_t>(i);
    }

    void Keep(uint64_t hash, const char* text, int32_t length, int32_t width) {
        if (used >= kTextsKept || bytes.size() + static_cast<size_t>(length) > kBytesKept)
            Clear();
        try {
            // At most half the entries in use, so that probes stay short.
            if ((used + 1) * 2 > entries.size()) {
                std::vector<Slot> old(entries.empty() ? 1024 : entries.size() * 2,
                                      Slot{0, 0, -1, 0, kNone});
                old.swap(entries);
                // Slots move, so the links of the last pass go.
                last = kNone;
                for (const Slot& slot : old)
                    if (slot.length >= 0)
                        Place(slot);
            }
            Slot kept{hash, static_cast<uint32_t>(bytes.size()), length, width, kNone};
            bytes.append(text, static_cast<size_t>(length));
            Followed(&entries[Place(kept)]);
            ++used;
        } catch (const std::bad_alloc&) {
            // Without memory the width is measured again next time.
            Clear();
        }
    }

    // Names the widths held: a new one whenever they are let go.
    static uint32_t NewStamp() {
        static uint32_t stamps = 0;
        if (++stamps == 0)
            ++stamps;
        return stamps;
    }

    void Clear() {
        stamp = NewStamp();
        std::vector<Slot>().swap(entries);
        std::string().swap(bytes);
        used = 0;
        last = kNone;
    }

    unsigned int codePage = 0;
    uint32_t stamp = NewStamp();
    std::vector<Slot> entries;
    std::string bytes;
    size_t used = 0;
    uint32_t last = kNone;  // the slot found or kept last
};

namespace {

// The tables of the fonts measured last, the latest first.
constexpr size_t kFontsKept = 4;

std::vector<std::shared_ptr<KqTextWidths>>& WidthTables() {
    // Never destroyed: fonts may not be let go after the application object at exit.
    static auto* tables = new std::vector<std::shared_ptr<KqTextWidths>>;
    return *tables;
}

std::shared_ptr<KqTextWidths> WidthsOf(const QFont& font) {
    std::vector<std::shared_ptr<KqTextWidths>>& tables = WidthTables();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if ((*it)->font == font) {
            std::rotate(tables.begin(), it, it + 1);
            return tables.front();
        }
    }
    std::shared_ptr<KqTextWidths> made(new (std::nothrow) KqTextWidths(font));
    if (!made)
        return made;
    if (tables.size() >= kFontsKept)
        tables.pop_back();
    tables.insert(tables.begin(), made);
    return made;
}

// The table for the DC's font; null only when memory ran out.
KqTextWidths* WidthsOf(KqNativeDC* dc, std::shared_ptr<KqTextWidths>& holder) {
    if (!dc) {
        holder = WidthsOf(QApplication::font());
        return holder.get();
    }
    if (!dc->widths)
        dc->widths = WidthsOf(dc->font);
    return dc->widths.get();
}

int32_t g_charWidth = 0;
int32_t g_charHeight = 0;

KqNativeDC* NativeOf(KQxDCHandle handle) { return static_cast<KqNativeDC*>(handle); }

QWidget* ClientWidgetOf(const CKQWindow* window) {
    KqWindowPeer* peer = window ? window->GetPeer() : nullptr;
    return peer && peer->Widget() ? peer->ClientWidget() : nullptr;
}

} // namespace

void KqSetTextMetricsOverride(int32_t charWidth, int32_t charHeight) {
    g_charWidth = charWidth;
    g_charHeight = charHeight;
}

KqNativeDC* KqCreateDC(QPainter* painter, const QFont& font) {
    auto* dc = new (std::nothrow) KqNativeDC;
    if (dc) {
        dc->painter = painter;
        dc->font = font;
    }
    return dc;
}

void KqDestroyDC(KqNativeDC* dc) { delete dc; }

CKQDC::CKQDC(KQxDCHandle nativeDC) : handle(nativeDC), owned(0) {}
CKQDC::CKQDC() : handle(nullptr), owned(0) {}

CKQDC::~CKQDC() {
    if (owned)
        KqDestroyDC(NativeOf(handle));
}

int CKQDC::SelectNewFont(const CKQFont& font) {
    KqNativeDC* dc = NativeOf(handle);
    const QFont* qfont = KqFontOf(font);
    if (!dc || !qfont)
        return 0;
    dc->font = *qfont;
    dc->widths.reset();
    if (dc->painter)
        dc->painter->setFont(*qfont);
    return 1;
}

CKQxSize CKQDC::GetTextExtent(const char* text, int32_t length) const {
    if (!text)
        return CKQxSize{0, 0};
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (g_charWidth > 0 || g_charHeight > 0)
        return CKQxSize{g_charWidth * length, g_charHeight};
    KqNativeDC* dc = NativeOf(handle);
    std::shared_ptr<KqTextWidths> holder;
    if (KqTextWidths* widths = WidthsOf(dc, holder)) {
        const KqLineHint& line = KqLastLineHandedOut();
        if (line.buffer == text && line.length == length && line.epoch == KqLinesEpoch() &&
            std::memcmp(text, line.bytes, static_cast<size_t>(length)) == 0)
            return CKQxSize{widths->Width(line), widths->height};
        return CKQxSize{widths->Width(text, length), widths->height};
    }
    QFontMetrics metrics(dc ? dc->font : QApplication::font());
    return CKQxSize{metrics.horizontalAdvance(kqtext::ToUnicode(text, length)), metrics.height()};
}

int32_t CKQDC::GetCharHeight() const {
    if (g_charWidth > 0 || g_charHeight > 0)
        return g_charHeight;
    KqNativeDC* dc = NativeOf(handle);
    std::shared_ptr<KqTextWidths> holder;
    if (KqTextWidths* widths = WidthsOf(dc, holder))
        return widths->height;
    return QFontMetrics(dc ? dc->font : QApplication::font()).height();
}

int CKQDC::GetCharWidthA(uint32_t first, uint32_t last, int32_t* widths) const {
    if (!widths || last < first || last > 0xFF)
        return 0;
    KqNativeDC* dc = NativeOf(handle);
    QFontMetrics metrics(dc ? dc->font : QApplication::font());
    for (uint32_t c = first; c <= last; ++c) {
        char byte = static_cast<char>(c);
        widths[c - first] = g_charWidth > 0 || g_charHeight > 0
                                ? g_charWidth
                                : metrics.horizontalAdvance(kqtext::ToUnicode(&byte, 1));
    }
    return 1;
}

int CKQDC::FillRectangle(const CKQxRect& rect, const CKQBrush& brush) {
    KqNativeDC* dc = NativeOf(handle);
    if (!dc)
        return 0;
    if (!dc->painter || brush.IsHollow())
        return 1;
    dc->painter->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                          KqColorOf(brush.GetColor()));
    return 1;
}

CKQFont XKQDC::SetFont(const CKQFont& font) {
    CKQFont previous;
    if (KqNativeDC* dc = NativeOf(handle)) {
        KqNativeFont old{dc->font};
        previous = CKQFont(&old);
    }
    SelectNewFont(font);
    return previous;
}

CKQScreenDC::CKQScreenDC() {
    handle = KqCreateDC(nullptr, QApplication::font());
    owned = 1;
}

CKQWindowDC::CKQWindowDC(CKQWindow* window) {
    QWidget* client = ClientWidgetOf(window);
    handle = KqCreateDC(nullptr, client ? client->font() : QApplication::font());
    owned = 1;
}

CKQPaintDC::CKQPaintDC(CKQWindow* window) {
    KqWindowPeer* peer = window ? window->GetPeer() : nullptr;
    QWidget* client = ClientWidgetOf(window);
    handle = KqCreateDC(peer ? peer->painter : nullptr,
                        client ? client->font() : QApplication::font());
    owned = 1;
}

CKQPaintDC::CKQPaintDC(const _KQxWindow& native) : CKQPaintDC(XKQWindow::GetKQWindow(native)) {}
