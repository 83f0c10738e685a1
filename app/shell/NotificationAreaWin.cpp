/*
 * Keeps one icon in the notification area and passes its picture, tooltip and balloons to the
 * shell through Shell_NotifyIconW. Requests start from data(), which names the icon by window and
 * identifier, and then fill in what their flags announce. The last picture and tooltip stay in the
 * object: update() stores them even while no icon is shown, and add() hands them over when it puts
 * the icon in place.
 */
#include "app/shell/NotificationAreaWin.h"

#include <algorithm>
#include <cstring>

#include "core/Logger.h"
#include "win/TextConversion.h"

namespace vtl::win {
namespace {

// One fixed identifier: the program has one icon.
constexpr UINT kIconId = 1;

// A copy of `text` that fits `buffer`, terminated.
template <std::size_t N>
void copyInto(wchar_t (&buffer)[N], const std::wstring& text) {
    // Room is kept for the terminator: in the 128 units of szTip, a text of 200 keeps its first
    // 127.
    const std::size_t length = std::min(text.size(), N - 1);
    std::wmemcpy(buffer, text.data(), length);
    buffer[length] = L'\0';
}

// Null on failure. CreateIconIndirect copies both bitmaps, so they are deleted here and the caller
// owns the icon alone. `pixels` must hold size x size values, as the copy takes its length from
// the vector.
HICON iconFromPixels(const std::vector<std::uint32_t>& pixels, int size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    // Every pixel is opaque; the mask only has to exist.
    std::vector<std::uint8_t> maskBits(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
    // Rows of a one-bit bitmap are padded to 16 bits: at size 20 a row takes (20 + 15) / 16 * 2 =
    // 4 bytes, the mask 80.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&iconInfo) : nullptr;
    if (mask) DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

DWORD balloonIcon(InsightSeverity severity) {
    switch (severity) {
        case InsightSeverity::Critical: return NIIF_ERROR;
        case InsightSeverity::Warning: return NIIF_WARNING;
        case InsightSeverity::Info: break;
    }
    return NIIF_INFO;
}

}  // namespace

NotificationArea::NotificationArea(HWND window, UINT callbackMessage)
    : window_(window), callbackMessage_(callbackMessage) {}

NotificationArea::~NotificationArea() {
    if (added_) {
        NOTIFYICONDATAW remove = data(0);
        Shell_NotifyIconW(NIM_DELETE, &remove);
    }
    if (icon_) DestroyIcon(icon_);
}

NOTIFYICONDATAW NotificationArea::data(UINT flags) const {
    NOTIFYICONDATAW notify{};
    notify.cbSize = sizeof(notify);
    notify.hWnd = window_;
    notify.uID = kIconId;
    notify.uFlags = flags;
    return notify;
}

bool NotificationArea::add() {
    NOTIFYICONDATAW notify = data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    notify.uCallbackMessage = callbackMessage_;
    // Until update() has made a picture, the program's own icon resource stands in; it is shared
    // and not kept in icon_, so it is not destroyed here.
    notify.hIcon = icon_ ? icon_ : LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    copyInto(notify.szTip, tooltip_);
    added_ = Shell_NotifyIconW(NIM_ADD, &notify) != FALSE;
    if (!added_) {
        Logger::instance().log(LogLevel::INFO, "ui", "no notification area: the icon beside the clock is not shown");
        return false;
    }
    // The version belongs to the added icon, so it is set again after each NIM_ADD. Version 4 puts
    // the event in the low word of lParam, where trayEvent() gets it from.
    notify.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &notify);
    return true;
}

void NotificationArea::update(const std::vector<std::uint32_t>& pixels, int size, const std::wstring& tooltip) {
    // Built before the old icon is destroyed, so a failure leaves the last picture and tooltip in
    // place.
    HICON icon = iconFromPixels(pixels, size);
    if (!icon) return;
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
    tooltip_ = tooltip;
    if (!added_) return;
    NOTIFYICONDATAW notify = data(NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    notify.hIcon = icon_;
    copyInto(notify.szTip, tooltip_);
    Shell_NotifyIconW(NIM_MODIFY, &notify);
}

bool NotificationArea::showBalloon(const Alert& alert) {
    if (!added_) return false;
    NOTIFYICONDATAW notify = data(NIF_INFO);
    copyInto(notify.szInfoTitle, toUtf16(alert.title));
    copyInto(notify.szInfo, toUtf16(alert.text));
    notify.dwInfoFlags = balloonIcon(alert.severity);
    if (Shell_NotifyIconW(NIM_MODIFY, &notify) == FALSE) return false;
    // Changed only once the shell took the balloon: a refused alert must not claim the click on an
    // earlier one.
    lastAlertId_ = alert.insightId;
    return true;
}

int notificationIconSize(HWND window) { return GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(window)); }

}  // namespace vtl::win
