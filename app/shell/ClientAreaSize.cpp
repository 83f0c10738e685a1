#include "app/shell/ClientAreaSize.h"

#include "app/shell/DipScale.h"

namespace vtl::win {

SIZE outerSizeForClientDips(HWND window, int widthDips, int heightDips) {
    unsigned dpi = GetDpiForWindow(window);
    if (dpi == 0) dpi = defaultDpi;
    RECT rect{0, 0, dipsToPixels(widthDips, dpi), dipsToPixels(heightDips, dpi)};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&rect, style, GetMenu(window) != nullptr, exStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace vtl::win
