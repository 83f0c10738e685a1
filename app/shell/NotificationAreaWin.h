#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AlertGate.h"

namespace vtl::win {

// The program's icon beside the clock: a live CPU graph with the figures as
// its tooltip, alerts as balloons from it, and a menu to open the window,
// pause alerts or exit. Its events reach the window as `callbackMessage`.
class NotificationArea {
public:
    NotificationArea(HWND window, UINT callbackMessage);
    ~NotificationArea();
    NotificationArea(const NotificationArea&) = delete;
    NotificationArea& operator=(const NotificationArea&) = delete;

    // Adds the icon (again, after Explorer restarted) with the last picture
    // and tooltip; false when there is no notification area to take it.
    bool add();
    bool present() const { return added_; }

    // A new picture, `size` x `size` pixels of 0xAARRGGBB, and tooltip.
    void update(const std::vector<std::uint32_t>& pixels, int size, const std::wstring& tooltip);

    // The alert as a balloon; false when it could not be shown. A click on
    // it comes back as NIN_BALLOONUSERCLICK for lastAlertId().
    bool showBalloon(const Alert& alert);
    const std::string& lastAlertId() const { return lastAlertId_; }

private:
    NOTIFYICONDATAW data(UINT flags) const;

    HWND window_;
    UINT callbackMessage_;
    HICON icon_ = nullptr;
    std::wstring tooltip_ = L"Vantrel";
    bool added_ = false;
    std::string lastAlertId_;
};

// The icon's size in pixels at the window's DPI.
int notificationIconSize(HWND window);

}  // namespace vtl::win
