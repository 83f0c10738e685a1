#include "app/shell/WindowProcedure.h"

#include <windowsx.h>

#include <cstdio>
#include <exception>

#include "app/shell/ClientAreaSize.h"
#include "app/shell/DipScale.h"
#include "app/shell/TrayShellWin.h"
#include "ui/draw/d2d/Direct2DBackendWin.h"
#include "ui/frame/Ui.h"

namespace vtl::win {

namespace {

constexpr UINT_PTR updateTimer = 1;

// After every message the UI was handed, and when the wait it asked for runs
// out: the UI decides whether a tick is due and whether to build a frame,
// and says when to wake it next. A frame may throw (memory exhaustion); it
// is given up, and the timer still brings the next.
void update(HWND window, Ui& ui) {
    int waitMs = 100;
    try {
        waitMs = ui.Update();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render exception: %s", error.what());
        std::fflush(stderr);
    }
    SetTimer(window, updateTimer, static_cast<UINT>(waitMs), nullptr);
}

// Ctrl held for a shortcut. AltGr reaches programs as Ctrl+Alt, and with it
// a German keyboard types "{" on the 7 key: that is text, not Ctrl+7.
bool ctrlShortcutHeld() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

// Asks for one WM_MOUSELEAVE when the pointer next leaves the client area.
void trackPointerLeave(HWND window, bool& tracking) {
    if (tracking) return;
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
    tracking = TrackMouseEvent(&track) != FALSE;
}

// The UI works in DIPs; the message carries pixels at the window's DPI.
int pointerX(HWND window, LPARAM lParam) { return pixelsToDips(GET_X_LPARAM(lParam), GetDpiForWindow(window)); }
int pointerY(HWND window, LPARAM lParam) { return pixelsToDips(GET_Y_LPARAM(lParam), GetDpiForWindow(window)); }

// A client area smaller than this pushes the detail panel's buttons and its
// Confirm outside the window.
constexpr int minimumWidthDips = 960;
constexpr int minimumHeightDips = 640;

void keepMinimumSize(HWND window, MINMAXINFO* limits) {
    const SIZE smallest = outerSizeForClientDips(window, minimumWidthDips, minimumHeightDips);
    limits->ptMinTrackSize.x = smallest.cx;
    limits->ptMinTrackSize.y = smallest.cy;
}

// About to move to a display of another scale: Windows would scale the
// whole outer size, caption and borders included, which do not grow as the
// client area does; the client area keeps its size in DIPs instead.
LRESULT keepClientDips(HWND window, unsigned dpi, SIZE* size) {
    *size = outerSizeAtDpi(window, *size, dpi);
    return TRUE;
}

// Moved to a display of another scale: Windows suggests the rectangle of
// the size asked for above; the render target picks up the new DPI with the
// size change that follows.
void takeSuggestedRect(HWND window, const RECT* suggested) {
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system asks for part of the window again (uncovered, or grown by a
// resize). The kept pixels hold the last frame, and copying that part of
// them costs a copy instead of a frame; without them the frame is drawn
// whole.
void repaint(HWND window, Ui& ui) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    const auto* backend = dynamic_cast<const Direct2DBackend*>(ui.renderer.backend());
    const bool copied = dc && backend && backend->showKept(dc, paint.rcPaint);
    EndPaint(window, &paint);
    if (!copied) ui.PixelsLost();
}

}  // namespace

LRESULT CALLBACK vantrelWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static bool trackingLeave = false;
    Ui& ui = Ui::instance();
    if (LRESULT handled = 0; handleTrayMessage(window, message, wParam, lParam, handled)) {
        update(window, ui);
        return handled;
    }
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        ui.Resize(LOWORD(lParam), HIWORD(lParam));
        update(window, ui);
        return 0;
    case WM_PAINT:
        repaint(window, ui);
        update(window, ui);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETMINMAXINFO: keepMinimumSize(window, reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_GETDPISCALEDSIZE:
        return keepClientDips(window, static_cast<unsigned>(wParam), reinterpret_cast<SIZE*>(lParam));
    case WM_DPICHANGED: takeSuggestedRect(window, reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_KEYDOWN:
        ui.KeyDown(static_cast<unsigned>(wParam), ctrlShortcutHeld());
        update(window, ui);
        return 0;
    case WM_CHAR:
        ui.CharTyped(static_cast<char16_t>(LOWORD(wParam)));
        update(window, ui);
        return 0;
    case WM_TIMER: update(window, ui); return 0;
    case WM_MOUSEMOVE:
        trackPointerLeave(window, trackingLeave);
        ui.PointerMove(pointerX(window, lParam), pointerY(window, lParam));
        update(window, ui);
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave = false;
        ui.PointerLeave();
        update(window, ui);
        return 0;
    case WM_LBUTTONDOWN:
        ui.Click(pointerX(window, lParam), pointerY(window, lParam));
        // A drag must end even when the button comes up outside the window.
        if (ui.state.historyView.dragging) SetCapture(window);
        update(window, ui);
        return 0;
    case WM_LBUTTONUP:
        ui.ButtonUp(pointerX(window, lParam), pointerY(window, lParam));
        if (GetCapture() == window) ReleaseCapture();
        update(window, ui);
        return 0;
    case WM_CAPTURECHANGED:
        if (ui.state.historyView.dragging) {
            ui.ButtonUp(0, 0);
            update(window, ui);
        }
        return 0;
    case WM_MOUSEWHEEL:
        ui.Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        update(window, ui);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace vtl::win
