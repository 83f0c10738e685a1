#pragma once

#include <windows.h>

namespace vtl {
class Ui;
}

namespace vtl::win {

// The message the notification area sends the window about its icon.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

// The notification-area icon's place in the window's life: the icon follows
// the window's display ticks, alerts become its balloons, and with
// `closeToTray` closing the window only hides it.
void startTray(HWND window, Ui& ui, bool closeToTray);

// The tray's messages, and closing while the icon stays: true when handled,
// with the procedure's result in `result`.
bool handleTrayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace vtl::win
