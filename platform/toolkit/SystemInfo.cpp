// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "host/toolkit/CKQCursor.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/DeviceContextInternals.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

struct Overrides {
    int32_t fx = 0, fy = 0;
    int32_t pixelFactor = 0;
    bool hasWorkArea = false;
    CKQxRect workArea{0, 0, 0, 0};
    bool hasFrameSize = false;
    CKQxSize frameSize{0, 0};
    bool hasCursorPosition = false;
    CKQxPoint cursorPosition{0, 0};
};

Overrides& Current() {
    static Overrides overrides;
    return overrides;
}

uint32_t g_cursorId = KQ_CURSOR_ARROW;
QPointer<QWidget> g_cursorTarget;

QScreen* Screen() { return QGuiApplication::primaryScreen(); }

} // namespace

// ---- Cursor bookkeeping ---------------------------------------------------------------------

QWidget* KqCursorTarget() { return g_cursorTarget.data(); }

KqCursorScope::KqCursorScope(QWidget* target) : previous(g_cursorTarget) {
    g_cursorTarget = target;
}

KqCursorScope::~KqCursorScope() { g_cursorTarget = previous; }

void KqNoteCursor(uint32_t cursorId) { g_cursorId = cursorId; }

void KqRestoreArrowCursor(QWidget* target) {
    if (target)
        target->unsetCursor();
    g_cursorId = KQ_CURSOR_ARROW;
}

// ---- CKQSystemInfo --------------------------------------------------------------------------

void CKQSystemInfo::GetScreenMappingFactors(int32_t* fx, int32_t* fy) {
    const Overrides& o = Current();
    int32_t realX = 100, realY = 100;
    if (QScreen* screen = Screen()) {
        realX = static_cast<int32_t>(screen->logicalDotsPerInchX() * 100.0 / 96.0 + 0.5);
        realY = static_cast<int32_t>(screen->logicalDotsPerInchY() * 100.0 / 96.0 + 0.5);
    }
    if (fx)
        *fx = o.fx > 0 ? o.fx : realX;
    if (fy)
        *fy = o.fy > 0 ? o.fy : realY;
}

int32_t CKQSystemInfo::GetScreenPixelFactor() {
    if (Current().pixelFactor > 0)
        return Current().pixelFactor;
    int32_t fx = 100, fy = 100;
    GetScreenMappingFactors(&fx, &fy);
    const qreal ratio = Screen() ? Screen()->devicePixelRatio() : 1.0;
    return static_cast<int32_t>(ratio * fx + 0.5);
}

extern "C" int32_t KqScreenPixelFactor() { return CKQSystemInfo::GetScreenPixelFactor(); }

void CKQSystemInfo::GetWorkArea(CKQxRect* rect) {
    if (!rect)
        return;
    const Overrides& o = Current();
    if (o.hasWorkArea) {
        *rect = o.workArea;
        return;
    }
    QRect area = Screen() ? Screen()->availableGeometry() : QRect(0, 0, 0, 0);
    *rect = CKQxRect{area.left(), area.top(), area.left() + area.width(),
                     area.top() + area.height()};
}

void CKQSystemInfo::GetFrameSize(CKQxSize* size, int32_t) {
    if (!size)
        return;
    const Overrides& o = Current();
    if (o.hasFrameSize) {
        *size = o.frameSize;
        return;
    }
    // The window manager's margins as it drew them around a window that is up; before any
    // is, what the style gives a title bar and its borders.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QRect outer = w->frameGeometry(), inner = w->geometry();
        if (outer != inner) {
            *size = CKQxSize{outer.width() - inner.width(), outer.height() - inner.height()};
            return;
        }
    }
    *size = CKQxSize{0, 0};
}

void CKQSystemInfo::GetCursorPosition(CKQxPoint* point) {
    if (!point)
        return;
    const Overrides& o = Current();
    if (o.hasCursorPosition) {
        *point = o.cursorPosition;
        return;
    }
    QPoint p = QCursor::pos();
    *point = CKQxPoint{p.x(), p.y()};
}

int CKQSystemInfo::SetCursor(const CKQCursor& cursor) {
    if (QWidget* target = KqCursorTarget())
        target->setCursor(QCursor(KqCursorShape(cursor.GetId())));
    g_cursorId = cursor.GetId();
    return 1;
}

uint32_t CKQSystemInfo::GetCurrentCursorId() { return g_cursorId; }

void CKQSystemInfo::OverrideScreenMappingFactors(int32_t fx, int32_t fy) {
    Current().fx = fx;
    Current().fy = fy;
}

void CKQSystemInfo::OverrideScreenPixelFactor(int32_t factor) { Current().pixelFactor = factor; }

void CKQSystemInfo::OverrideWorkArea(const CKQxRect* rect) {
    Current().hasWorkArea = rect != nullptr;
    if (rect)
        Current().workArea = *rect;
}

void CKQSystemInfo::OverrideFrameSize(const CKQxSize* size) {
    Current().hasFrameSize = size != nullptr;
    if (size)
        Current().frameSize = *size;
}

void CKQSystemInfo::OverrideCursorPosition(const CKQxPoint* point) {
    Current().hasCursorPosition = point != nullptr;
    if (point)
        Current().cursorPosition = *point;
}

void CKQSystemInfo::OverrideTextMetrics(int32_t charWidth, int32_t charHeight) {
    KqSetTextMetricsOverride(charWidth, charHeight);
}

void CKQSystemInfo::ClearOverrides() {
    Current() = Overrides();
    KqSetTextMetricsOverride(0, 0);
}

// ---- Work areas ----------------------------------------------------------------------------

namespace {

// The test override stands for the whole desktop; otherwise every screen's work area.
QList<QRect> WorkAreas() {
    const Overrides& o = Current();
    if (o.hasWorkArea)
        return {QRect(QPoint(o.workArea.left, o.workArea.top),
                      QPoint(o.workArea.right - 1, o.workArea.bottom - 1))};
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

qint64 Overlap(const QRect& a, const QRect& b) {
    QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 Distance(const QRect& area, const QPoint& p) {
    qint64 dx = p.x() < area.left() ? area.left() - p.x() : (p.x() > area.right() ? p.x() - area.right() : 0);
    qint64 dy = p.y() < area.top() ? area.top() - p.y() : (p.y() > area.bottom() ? p.y() - area.bottom() : 0);
    return dx * dx + dy * dy;
}

// One axis: a window that fits goes inside; one that does not stays where it is when it
// already spans the area from edge to edge (as a panel keeping its own frame on the work
// area may have put it), and otherwise starts at the area's near edge.
int KeepOnAxis(int position, int extent, int nearEdge, int farEdge) {
    if (extent <= farEdge - nearEdge) {
        if (position + extent > farEdge)
            position = farEdge - extent;
        return position < nearEdge ? nearEdge : position;
    }
    return position <= nearEdge && position + extent >= farEdge ? position : nearEdge;
}

} // namespace

QRect KqWorkAreaFor(const QRect& outer) {
    QList<QRect> areas = WorkAreas();
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect& area : areas) {
        qint64 overlap = Overlap(area, outer);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    if (!best) {
        qint64 nearest = -1;
        for (const QRect& area : areas) {
            qint64 d = Distance(area, outer.center());
            if (!area.isEmpty() && (nearest < 0 || d < nearest)) {
                nearest = d;
                best = &area;
            }
        }
    }
    return best ? *best : QRect();
}

QPoint KqKeepOnWorkArea(const QRect& outer) {
    const QRect best = KqWorkAreaFor(outer);
    if (best.isEmpty())
        return outer.topLeft();
    const int x = KeepOnAxis(outer.left(), outer.width(), best.left(), best.left() + best.width());
    const int y = KeepOnAxis(outer.top(), outer.height(), best.top(), best.top() + best.height());
    return QPoint(x, y);
}

// ---- CKQDrawHelper --------------------------------------------------------------------------

namespace {

// A plain pointer, not an object with static storage, so that a caller during the process's
// teardown still finds a font.
CKQFont* controlsFont = nullptr;
bool faceReleaseQueued = false;

// The font's face belongs to the application and must not outlive it; the font object stays,
// for the references callers keep, and takes a face again at the next call.
void ReleaseControlsFace() {
    faceReleaseQueued = false;
    if (controlsFont)
        *controlsFont = CKQFont();
}

// The font goes with the toolkit: when a host unloads it, or when the process ends.
struct ControlsFontOwner {
    ~ControlsFontOwner() {
        if (faceReleaseQueued)
            qRemovePostRoutine(ReleaseControlsFace);
        faceReleaseQueued = false;
        delete controlsFont;
        controlsFont = nullptr;
    }
} controlsFontOwner;

} // namespace

const CKQFont& CKQDrawHelper::GetControlsFont() {
    // Follows the application font when it changes.
    if (!controlsFont)
        controlsFont = new CKQFont;
    QFont current = QApplication::font();
    const QFont* kept = KqFontOf(*controlsFont);
    if (!kept || *kept != current) {
        KqNativeFont native{current};
        CKQFont borrowed(&native);
        *controlsFont = borrowed;
        if (!faceReleaseQueued && QCoreApplication::instance()) {
            qAddPostRoutine(ReleaseControlsFace);
            faceReleaseQueued = true;
        }
    }
    return *controlsFont;
}

CKQColor CKQDrawHelper::Get3dFaceColor() {
    uint32_t rgb = CKQColor(KQ_COLOR_3DFACE).GetRGB();
    return CKQColor::FromRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

CKQBrush CKQDrawHelper::Get3dFaceBrush() { return CKQBrush(Get3dFaceColor(), 0); }
