#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TelemetryRecords.h"

// ACPI thermal zones through WMI. COM is initialised and the WMI connection
// made on the first call, on the calling (collector) thread, and the objects
// are used only there. Once the setup or a query fails, the sampler says so
// once (an INFO line and an event) and returns empty lists from then on.

struct IWbemLocator;
struct IWbemServices;

namespace vtl::win {

// Where the zones are read from. Only tests change it, to reach the failure
// paths on a machine whose WMI works.
struct ThermalQuerySource {
    std::wstring wmiNamespace = L"ROOT\\WMI";
    std::wstring query = L"SELECT * FROM MSAcpi_ThermalZoneTemperature";
};

class ThermalSamplerWin {
public:
    explicit ThermalSamplerWin(ThermalQuerySource source = {});
    ~ThermalSamplerWin();
    ThermalSamplerWin(const ThermalSamplerWin&) = delete;
    ThermalSamplerWin& operator=(const ThermalSamplerWin&) = delete;

    // The usable zones, numbered in the order they arrive; not cached.
    std::vector<ThermalSensor> sample();

private:
    void setUp();
    std::vector<ThermalSensor> queryZones();
    std::vector<ThermalSensor> queryFailed(std::int32_t resultCode);

    ThermalQuerySource source_;
    bool initialized_ = false;
    bool available_ = false;
    bool comInitialized_ = false;
    IWbemLocator* locator_ = nullptr;
    IWbemServices* services_ = nullptr;
};

}  // namespace vtl::win
