#include "app/shell/WindowProcedure.h"

#include <windowsx.h>

#include <cstdio>
#include <exception>

#include "ui/frame/Ui.h"

namespace vtl::win {

namespace {

// Timer and paint frames may throw (memory exhaustion); the frame is given
// up and the next tick draws again.
void paintGuarded(Ui& ui) {
    try {
        ui.Paint();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render exception: %s", error.what());
        std::fflush(stderr);
    }
}

// Asks for one WM_MOUSELEAVE when the pointer next leaves the client area.
void trackPointerLeave(HWND window, bool& tracking) {
    if (tracking) return;
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
    tracking = TrackMouseEvent(&track) != FALSE;
}

}  // namespace

LRESULT CALLBACK vantrelWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static bool trackingLeave = false;
    Ui& ui = Ui::instance();
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        ui.renderer.Resize(LOWORD(lParam), HIWORD(lParam));
        ui.Paint();
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        paintGuarded(ui);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
        ui.KeyDown(static_cast<unsigned>(wParam), GetKeyState(VK_CONTROL) < 0);
        ui.Paint();
        return 0;
    case WM_CHAR:
        ui.CharTyped(static_cast<char16_t>(LOWORD(wParam)));
        ui.Paint();
        return 0;
    case WM_TIMER: paintGuarded(ui); return 0;
    case WM_MOUSEMOVE:
        trackPointerLeave(window, trackingLeave);
        ui.PointerMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ui.Paint();
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave = false;
        ui.PointerLeave();
        ui.Paint();
        return 0;
    case WM_LBUTTONDOWN:
        ui.Click(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A drag must end even when the button comes up outside the window.
        if (ui.state.historyView.dragging) SetCapture(window);
        ui.Paint();
        return 0;
    case WM_LBUTTONUP:
        ui.ButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        if (ui.state.historyView.dragging) ui.ButtonUp(0, 0);
        return 0;
    case WM_MOUSEWHEEL:
        ui.Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        ui.Paint();
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace vtl::win
