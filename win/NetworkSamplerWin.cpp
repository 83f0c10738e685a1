/*
 * Turns the system's interface table and adapter address list into network records. A sample
 * copies the table into plain rows, stamps the time, collects address texts keyed by interface
 * index, and hands all of it to networkRecords together with the state kept from the previous
 * sample. Interface index is what joins the two sources. Address trouble costs only the address
 * texts, while a failed table read ends the sample with an empty list.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include "win/NetworkSamplerWin.h"

#include <cstring>
#include <iterator>

#include "core/Logger.h"
#include "sampling/DecimalText.h"
#include "win/TextConversion.h"
#include "win/portable/SteadyClock.h"

namespace vtl::win {

namespace {

// Address formatting needs Winsock; it is started once and stays up until
// the process ends.
void startWinsockOnce() {
    // A failed start is remembered and not tried again; address conversion then fails and logs,
    // and the adapters keep empty lists.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

std::vector<sampling::InterfaceRow> interfaceRows(const MIB_IF_TABLE2& table) {
    std::vector<sampling::InterfaceRow> rows;
    // The fields are copied out because sample() frees the table right after this returns.
    rows.reserve(table.NumEntries);
    for (ULONG i = 0; i < table.NumEntries; ++i) {
        const MIB_IF_ROW2& entry = table.Table[i];
        sampling::InterfaceRow row;
        row.index = entry.InterfaceIndex;
        row.alias = fieldToUtf8(entry.Alias, std::size(entry.Alias));
        // Filter interfaces are only marked here; they still get a row.
        row.isFilter = entry.InterfaceAndOperStatusFlags.FilterInterface != 0;
        row.operationallyUp = entry.OperStatus == IfOperStatusUp;
        row.mediaConnected = entry.MediaConnectState == MediaConnectStateConnected;
        row.transmitLinkSpeedBitsPerSec = entry.TransmitLinkSpeed;
        row.receivedBytes = entry.InOctets;
        row.sentBytes = entry.OutOctets;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> unicastAddressTexts(const IP_ADAPTER_ADDRESSES& adapter) {
    std::vector<std::string> texts;
    for (const IP_ADAPTER_UNICAST_ADDRESS* address = adapter.FirstUnicastAddress; address != nullptr;
         address = address->Next) {
        char text[64] = {};
        // On input this is the room in the buffer, and the call overwrites it, so it has to be
        // reset for each address.
        DWORD textLength = sizeof text;
        if (WSAAddressToStringA(address->Address.lpSockaddr, static_cast<DWORD>(address->Address.iSockaddrLength),
                                nullptr, text, &textLength) != 0) {
            Logger::instance().log(LogLevel::DEBUG, "network",
                                   "WSAAddressToString failed (err=" + sampling::decimalSigned32(WSAGetLastError()) + ")");
            // One address that cannot be formatted is skipped; the adapter's other addresses are
            // still returned.
            continue;
        }
        texts.emplace_back(text, strnlen(text, sizeof text));
    }
    return texts;
}

}  // namespace

std::map<std::uint32_t, std::vector<std::string>> adapterAddressesByIndex(std::uint32_t initialBufferBytes) {
    startWinsockOnce();
    constexpr ULONG kFlags = GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_ANYCAST;
    ULONG bufferBytes = initialBufferBytes;
    // operator new's alignment is enough for the adapter records.
    std::vector<unsigned char> buffer(bufferBytes, 0);
    bool filled = false;
    // The list can grow between two calls, hence a loop. With 16384 bytes offered and 20000
    // needed, the call reports an overflow and sets bufferBytes to 20000; the buffer is
    // reallocated to that size and the second attempt fills it.
    for (int attempt = 0; attempt < 3 && !filled; ++attempt) {
        const ULONG rc = GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                              reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &bufferBytes);
        if (rc == NO_ERROR) {
            filled = true;
            break;
        }
        Logger::instance().log(LogLevel::DEBUG, "network", "GetAdaptersAddresses rc=" + sampling::decimalUnsigned32(rc));
        // Only a too small buffer is worth another attempt; any other code ends the loop with
        // nothing filled.
        if (rc != ERROR_BUFFER_OVERFLOW) break;
        buffer.assign(bufferBytes, 0);
    }

    std::map<std::uint32_t, std::vector<std::string>> byIndex;
    if (!filled || buffer.empty()) return byIndex;
    // The records and the socket addresses they point to lie inside the buffer, so the texts must
    // be made before it goes away.
    for (const auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        byIndex[adapter->IfIndex] = unicastAddressTexts(*adapter);
    }
    return byIndex;
}

std::vector<NetworkInterfaceMetrics> NetworkSamplerWin::sample() {
    MIB_IF_TABLE2* table = nullptr;
    // On failure state_ is left untouched, so the next good sample is measured against the last
    // good one.
    if (GetIfTable2(&table) != NO_ERROR || table == nullptr) {
        Logger::instance().log(LogLevel::ERROR, "network", "GetIfTable2 failed");
        return {};
    }
    // Taken right after the counters were read and before the address lookup, so that the lookup's
    // duration does not distort the interval used for rates.
    const std::int64_t nowNs = steadyNowNs();
    std::vector<sampling::InterfaceRow> rows = interfaceRows(*table);
    FreeMibTable(table);

    const auto addresses = adapterAddressesByIndex();
    return sampling::networkRecords(rows, addresses, nowNs, state_);
}

}  // namespace vtl::win
