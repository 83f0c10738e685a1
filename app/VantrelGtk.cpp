// vantrel on Linux: the window, in GTK 4. Everything runs on GTK's main
// thread except the collector, which samples on a thread of its own and
// publishes immutable snapshots that the window draws.

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "analysis/AlertCentre.h"
#include "analysis/CollectorWiring.h"
#include "analysis/HistoryStore.h"
#include "app/gtk/DesktopAlertsGtk.h"
#include "app/gtk/PlatformServicesLinux.h"
#include "app/gtk/RendererChoice.h"
#include "app/gtk/VantrelWindowGtk.h"
#include "core/AppConfig.h"
#include "core/Collector.h"
#include "core/Domain.h"
#include "core/Logger.h"
#include "core/ProgramVersion.h"
#include "core/SnapshotSlot.h"
#include "linux/LinuxProviders.h"
#include "ui/frame/Ui.h"
#include "ui/draw/cairo/CairoBackend.h"

namespace {

constexpr const char* configPath = "vantrel.cfg";
constexpr auto collectorStopWait = std::chrono::milliseconds(2000);
constexpr auto actionFinishWait = std::chrono::milliseconds(2000);

struct Session {
    vtl::AppConfig config;
    vtl::cairo::CairoBackend* backend = nullptr;
    bool initialised = false;
};

void activate(GtkApplication* application, gpointer data) {
    auto* session = static_cast<Session*>(data);
    if (session->initialised) return;
    vtl::Ui& ui = vtl::Ui::instance();
    auto onThemeChanged = [session](vtl::Theme theme) {
        session->config.theme = theme;
        session->config.save(configPath);
    };
    vtl::SnapshotSource snapshots = [] { return vtl::SnapshotSlot::instance().latest(); };
    auto backend = vtl::cairo::createCairoBackend();
    session->backend = backend.get();
    if (!ui.renderer.Initialize(std::move(backend), snapshots, session->config.theme, onThemeChanged)) {
        vtl::Logger::instance().log(vtl::LogLevel::ERROR, "ui", "UI initialization failed");
        return;
    }
    session->initialised = true;
    ui.platform = vtl::gtk::linuxPlatformServices();
    vtl::AlertCentre::instance().setSettings(vtl::alertSettingsFor(session->config));
    ui.alertLevelChosen = [session](vtl::AlertLevel level) {
        session->config.alerts = level;
        session->config.save(configPath);
    };
    vtl::gtk::startDesktopAlerts(application, ui);
    vtl::gtk::buildVantrelWindow(application, *session->backend, {session->config.updateIntervalMs});
}

// The collector, or a confirmed action, may still be inside a slow provider
// call (a service that takes its time to answer or to stop). Returning would
// destroy the registry, the providers, the log and the event queue under it,
// so the process ends here instead.
void stopWorkers(std::thread& collector, std::future<void>& finished) {
    vtl::collectorRunning = false;
    const bool actionsFinished = vtl::Ui::instance().actions.finish(actionFinishWait);
    if (!actionsFinished || finished.wait_for(collectorStopWait) == std::future_status::timeout) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    collector.join();
}

}  // namespace

int main(int argc, char** argv) {
    vtl::gtk::preferCairoRenderer();
    vtl::applyLogLevelFromEnvironment();
    vtl::Logger::instance().log(vtl::LogLevel::INFO, "app",
                                std::string("Vantrel ") + vtl::kProgramVersion + " starting (GTK window)");
    vtl::lnx::createLinuxProviders();
    Session session{vtl::loadConfig(configPath)};
    session.config.save(configPath);
    vtl::HistoryStore::instance().setRetentionDays(session.config.historyRetentionDays);

    const vtl::DomainRates rates = vtl::domainRatesFor(session.config);
    vtl::CollectorThreadArgs collectorArgs{&rates, vtl::processWideCollectorSinks(static_cast<std::uint32_t>(getpid()))};
    std::promise<void> collectorDone;
    std::future<void> collectorFinished = collectorDone.get_future();
    std::thread collector([&collectorArgs, &collectorDone] {
        vtl::collectorMain(&collectorArgs);
        collectorDone.set_value();
    });

    // Several windows may run side by side (a test next to a user's), so
    // the application does not claim a unique name on the session bus.
    GtkApplication* application = gtk_application_new("org.vantrel.Vantrel", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(activate), &session);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    stopWorkers(collector, collectorFinished);
    return session.initialised ? status : 1;
}
