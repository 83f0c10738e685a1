// vantrel.exe: the window. Everything runs on this UI thread except the
// collector, which samples on a thread of its own and publishes immutable
// snapshots that the window draws.

#include <windows.h>

#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "analysis/AlertCentre.h"
#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "app/shell/ClientAreaSize.h"
#include "app/shell/CrashRecord.h"
#include "app/shell/PlatformServicesWin.h"
#include "app/shell/TrayShellWin.h"
#include "app/shell/WindowProcedure.h"
#include "core/AppConfig.h"
#include "core/Collector.h"
#include "core/Domain.h"
#include "core/Logger.h"
#include "core/ProgramVersion.h"
#include "core/SnapshotSlot.h"
#include "ui/draw/d2d/Direct2DBackendWin.h"
#include "ui/frame/Ui.h"
#include "win/WindowsProviders.h"

namespace {

constexpr const char* configPath = "vantrel.cfg";
constexpr DWORD collectorStopWaitMs = 2000;
constexpr auto actionFinishWait = std::chrono::milliseconds(2000);
constexpr int initialWidthDips = 1180;
constexpr int initialHeightDips = 760;

// No CS_HREDRAW or CS_VREDRAW: they would have every step of a resize paint
// the whole window again after the frame its size change already drew; only
// the strip a resize uncovers is asked for, and that comes from the kept
// pixels.
bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = vtl::win::vantrelWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"VantrelWnd";
    return RegisterClassExW(&windowClass) != 0;
}

// The manifest makes the process per-monitor DPI aware, so the window's DPI
// is only known once it exists: it is made first and then sized so that its
// client area, where the pages are laid out, is the first size in DIPs at
// that DPI, before it is shown.
HWND createMainWindow(HINSTANCE instance) {
    HWND window = CreateWindowExW(0, L"VantrelWnd", L"Vantrel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  initialWidthDips, initialHeightDips, nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    const SIZE outer = vtl::win::outerSizeForClientDips(window, initialWidthDips, initialHeightDips);
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
}

// The collector, or a confirmed action, may still be inside a slow provider
// call (a service that takes its time to answer or to stop). Returning would
// destroy the registry, the providers, the log and the event queue under it,
// so the process ends here instead.
void stopWorkers(HANDLE collector) {
    vtl::collectorRunning = false;
    const bool actionsFinished = vtl::Ui::instance().actions.finish(actionFinishWait);
    const DWORD waited = collector ? WaitForSingleObject(collector, collectorStopWaitMs) : WAIT_OBJECT_0;
    if (collector) CloseHandle(collector);
    if (!actionsFinished || waited == WAIT_TIMEOUT) {
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 0);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    SetUnhandledExceptionFilter(vtl::win::writeCrashRecord);
    std::set_terminate(vtl::win::writeTerminateRecord);
    vtl::applyLogLevelFromEnvironment();
    vtl::Logger::instance().log(vtl::LogLevel::INFO, "app",
                                std::string("Vantrel ") + vtl::kProgramVersion + " starting (phase 4 UI)");
    // A window's thread lives in a single-threaded apartment, for any shell
    // or COM call made on it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    vtl::win::createWindowsProviders();
    vtl::AppConfig config = vtl::loadConfig(configPath);
    config.save(configPath);
    vtl::HistoryStore::instance().setRetentionDays(config.historyRetentionDays);
    registerWindowClass(instance);

    HWND window = createMainWindow(instance);
    if (!window) return 1;

    vtl::Ui& ui = vtl::Ui::instance();
    auto onThemeChanged = [&config](vtl::Theme theme) {
        config.theme = theme;
        config.save(configPath);
    };
    vtl::SnapshotSource snapshots = [] { return vtl::SnapshotSlot::instance().latest(); };
    if (!ui.renderer.Initialize(vtl::win::createDirect2DBackend(window), snapshots, config.theme, onThemeChanged)) {
        vtl::Logger::instance().log(vtl::LogLevel::ERROR, "ui", "UI initialization failed");
        return 1;
    }
    ui.platform = vtl::win::windowsPlatformServices();
    ui.setUpdateIntervalMs(config.updateIntervalMs);
    vtl::AlertCentre::instance().setSettings(vtl::alertSettingsFor(config));
    ui.alertLevelChosen = [&config](vtl::AlertLevel level) {
        config.alerts = level;
        config.save(configPath);
    };
    vtl::win::startTray(window, ui, config.closeToTray);

    const vtl::DomainRates rates = vtl::domainRatesFor(config);
    vtl::CollectorThreadArgs collectorArgs{&rates, vtl::processWideCollectorSinks(GetCurrentProcessId())};
    HANDLE collector = CreateThread(nullptr, 0, vtl::collectorMain, &collectorArgs, 0, nullptr);

    // The first update starts the window's timer; from then on each update
    // says when the next is due.
    ShowWindow(window, showCommand);
    PostMessageW(window, WM_TIMER, 1, 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    stopWorkers(collector);
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
