/*
 * Reads thermal zones through WMI and switches itself off for good after a failure. The first
 * sample call runs setUp, which initialises COM, creates the locator, connects to the namespace
 * and sets the proxy security, each step needing the one before. Later calls go straight to
 * queryZones, which passes zones one at a time to readThermalZones. Failures in setup and in
 * queries both leave available_ false, and that flag keeps later calls from reaching WMI.
 */
#include "win/ThermalSamplerWin.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "core/ActionEventQueue.h"
#include "core/Logger.h"
#include "sampling/DecimalText.h"
#include "win/portable/ThermalZoneQuery.h"

namespace vtl::win {

namespace {

// A BSTR for one call. Allocation failure is memory exhaustion, the one
// failure that is thrown.
class CallString {
public:
    // WMI takes BSTRs, which carry a length prefix, so a plain wide string will not do. An empty
    // text still allocates a valid empty BSTR, so null here means that the allocation failed.
    explicit CallString(const std::wstring& text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (value_ == nullptr) throw std::bad_alloc();
    }
    ~CallString() { SysFreeString(value_); }
    CallString(const CallString&) = delete;
    CallString& operator=(const CallString&) = delete;
    // Lends the string to the call; this object keeps ownership and frees it when it leaves scope.
    operator BSTR() const { return value_; }

private:
    BSTR value_;
};

void announceUnavailable(const std::string& logMessage, const char* eventMessage) {
    Logger::instance().log(LogLevel::INFO, "thermals", logMessage);
    ActionEventQueue::instance().push({0, "thermals", eventMessage});
}

// Gives a reading only when the property is a 32-bit integer, in tenths of a kelvin: 3002 stands
// for 300.2 K. A missing or null property gives nothing, which keeps it distinct from a reading of
// 0.
std::optional<std::int32_t> currentTemperature(IWbemClassObject& zone) {
    VARIANT value;
    VariantInit(&value);
    std::optional<std::int32_t> reading;
    if (SUCCEEDED(zone.Get(L"CurrentTemperature", 0, &value, nullptr, nullptr)) && V_VT(&value) == VT_I4) {
        reading = V_I4(&value);
    }
    // Needed on every path, since a value of another type may own memory.
    VariantClear(&value);
    return reading;
}

}  // namespace

ThermalSamplerWin::ThermalSamplerWin(ThermalQuerySource source) : source_(std::move(source)) {}

// COM stays initialised on the collector thread for the rest of the process,
// so the objects can be released from whichever thread destroys the sampler.
ThermalSamplerWin::~ThermalSamplerWin() {
    if (services_ != nullptr) services_->Release();
    if (locator_ != nullptr) locator_->Release();
}

void ThermalSamplerWin::setUp() {
    // Set first, so that setup is attempted once even if a step below fails.
    initialized_ = true;
    const HRESULT comResult = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Fails if this thread already runs COM in another threading mode, and the sampler then stays
    // unavailable.
    if (SUCCEEDED(comResult)) {
        comInitialized_ = comResult == S_OK || comResult == S_FALSE;
        if (SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator_))) &&
            locator_ != nullptr) {
            const CallString wmiNamespace(source_.wmiNamespace);
            if (SUCCEEDED(locator_->ConnectServer(wmiNamespace, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                  &services_)) &&
                services_ != nullptr) {
                // The WMI service must be allowed to impersonate the caller for the query to run
                // under the caller's rights. If this fails, both pointers stay set and the
                // destructor releases them.
                available_ = SUCCEEDED(CoSetProxyBlanket(services_, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                                         RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE,
                                                         nullptr, EOAC_NONE));
            }
        }
    }
    if (!available_) {
        announceUnavailable("Thermal zone WMI provider unavailable on this system",
                            "Thermal zone information is not exposed by this system");
    }
}

std::vector<ThermalSensor> ThermalSamplerWin::sample() {
    if (!initialized_) {
        setUp();
        if (!available_) return {};
    }
    if (!available_) return {};
    return queryZones();
}

std::vector<ThermalSensor> ThermalSamplerWin::queryZones() {
    const CallString language(L"WQL");
    const CallString query(source_.query);
    IEnumWbemClassObject* zones = nullptr;
    // Returns before the zones have been gathered, so a provider's error may surface only when the
    // first zone is fetched. That is why failures are checked both here and after the read.
    const HRESULT hr = services_->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                            nullptr, &zones);
    if (FAILED(hr) || zones == nullptr) return queryFailed(hr);

    const ZoneQueryResult read = readThermalZones([zones] {
        IWbemClassObject* zone = nullptr;
        ULONG returned = 0;
        ZoneFetch fetch;
        // Waits without a time limit for a single zone.
        fetch.result = static_cast<std::int32_t>(zones->Next(static_cast<LONG>(WBEM_INFINITE), 1, &zone, &returned));
        fetch.returned = static_cast<std::uint32_t>(returned);
        if (zone != nullptr) {
            if (returned != 0) fetch.tenthsKelvin = currentTemperature(*zone);
            // Each zone fetched belongs to this code and is released once its temperature has been
            // copied out.
            zone->Release();
        }
        return fetch;
    });
    // Released before the result is examined, so the failure path does not leak the enumerator.
    zones->Release();
    if (read.failure) return queryFailed(*read.failure);
    return read.sensors;
}

// No further queries for the life of the sampler: a class that is missing or
// refused now stays so.
std::vector<ThermalSensor> ThermalSamplerWin::queryFailed(std::int32_t resultCode) {
    available_ = false;
    announceUnavailable("Thermal zone query not supported (hr=" + sampling::decimalSigned32(resultCode) + ")",
                        "Thermal zone query is not supported on this system");
    return {};
}

}  // namespace vtl::win
