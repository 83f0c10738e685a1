#pragma once

#include <windows.h>

namespace vtl::win {

// Hands the window's messages to the process-wide UI object.
LRESULT CALLBACK vantrelWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vtl::win
