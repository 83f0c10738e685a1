/*
 * Ties the notification-area icon to the window and the Ui, with one process-wide Tray as the
 * shared state. startTray() comes first: it creates the icon and installs two hooks in the Ui, one
 * that redraws the icon on display ticks and one that turns alerts into balloons. From then until
 * WM_DESTROY, handleTrayMessage() takes the icon's events, a restarted taskbar and, with
 * closeToTray, the closing of the window; other messages go on to the window procedure.
 */
#include "app/shell/TrayShellWin.h"

#include <shellapi.h>

#include <memory>

#include "app/shell/NotificationAreaWin.h"
#include "ui/draw/Palette.h"
#include "ui/frame/Ui.h"
#include "ui/tray/TrayGraph.h"

namespace vtl::win {
namespace {

// The ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed without a choice.
constexpr UINT_PTR kMenuOpen = 1;
constexpr UINT_PTR kMenuPauseAlerts = 2;
constexpr UINT_PTR kMenuExit = 3;
constexpr std::int64_t kTicksPerMs = 10'000;

struct Tray {
    std::unique_ptr<NotificationArea> area;
    TrayGraph graph;
    bool closeToTray = false;
    // Explorer announces a new taskbar with this message after a restart;
    // every icon has to be added again.
    UINT taskbarCreated = 0;
    // Not owned, so the Ui must outlive the tray. startTray() sets it before the area exists:
    // whoever finds an area can use it.
    Ui* ui = nullptr;
};

Tray& tray() {
    static Tray instance;
    return instance;
}

void redrawIcon(HWND window, Tray& state) {
    Ui& ui = *state.ui;
    const std::int64_t nowMs = ui.clocks.wallTicks() / kTicksPerMs;
    state.graph.add(nowMs, ui.railData.cpu);
    const Palette& palette = paletteFor(ui.renderer.theme());
    const int size = notificationIconSize(window);
    const std::u16string tooltip = trayTooltip(ui.railData.cpu, ui.railData.memory);
    // wchar_t has 16 bits on Windows, so the tooltip's UTF-16 units carry over one by one.
    state.area->update(state.graph.pixels(size, nowMs, palette[PaletteSlot::Background], palette[PaletteSlot::Accent]),
                       size, std::wstring(tooltip.begin(), tooltip.end()));
}

void showAndRaise(HWND window) {
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

void showMenu(HWND window, Ui& ui) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kMenuOpen, L"Open");
    AppendMenuW(menu, MF_STRING, kMenuPauseAlerts, L"Pause alerts for 1 hour");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kMenuExit, L"Exit");
    POINT at{};
    GetCursorPos(&at);
    // Without the window in front the menu would not close when the user
    // clicks elsewhere.
    SetForegroundWindow(window);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr));
    // A notification-area menu needs a message to follow it, even an empty one; without it the
    // next menu may vanish as soon as it opens.
    PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    switch (chosen) {
    case kMenuOpen: showAndRaise(window); break;
    case kMenuPauseAlerts: ui.PauseAlertsForAnHour(); break;
    // DestroyWindow sends no WM_CLOSE, so Exit ends the program even when closing the window would
    // only hide it.
    case kMenuExit: DestroyWindow(window); break;
    default: break;
    }
}

void trayEvent(HWND window, Tray& state, UINT event) {
    switch (event) {
    case NIN_SELECT:
    case NIN_KEYSELECT:
    case WM_LBUTTONUP: showAndRaise(window); break;
    case WM_CONTEXTMENU: showMenu(window, *state.ui); break;
    case NIN_BALLOONUSERCLICK:
        showAndRaise(window);
        state.ui->ShowInsight(state.area->lastAlertId());
        break;
    default: break;
    }
}

}  // namespace

void startTray(HWND window, Ui& ui, bool closeToTray) {
    Tray& state = tray();
    state.ui = &ui;
    state.closeToTray = closeToTray;
    state.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    state.area = std::make_unique<NotificationArea>(window, kTrayCallbackMessage);
    // A failed add is not fatal: present() stays false, so closing really closes the window, and a
    // later TaskbarCreated message tries again.
    state.area->add();
    ui.displayTicked = [window] { redrawIcon(window, tray()); };
    // An empty string means the balloon was shown; otherwise the text is the reason it was not.
    ui.platform.notify = [](const Alert& alert) -> std::string {
        if (!tray().area->present()) return "no notification area";
        return tray().area->showBalloon(alert) ? "" : "the notification area refused the balloon";
    };
}

bool handleTrayMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    Tray& state = tray();
    if (!state.area) return false;
    result = 0;
    if (message == kTrayCallbackMessage) {
        trayEvent(window, state, LOWORD(lParam));
        return true;
    }
    // A failed registration leaves 0, which is also WM_NULL, the message showMenu() posts; without
    // the second test each menu would add the icon again.
    if (message == state.taskbarCreated && state.taskbarCreated != 0) {
        state.area->add();
        return true;
    }
    // Hidden, not closed: the collector, the history and the alerts go on,
    // and the icon brings the window back.
    if (message == WM_CLOSE && state.closeToTray && state.area->present()) {
        ShowWindow(window, SW_HIDE);
        return true;
    }
    // Removes the icon while its window still exists. The false below lets the window procedure go
    // on to post the quit message.
    if (message == WM_DESTROY) state.area.reset();
    return false;
}

}  // namespace vtl::win
