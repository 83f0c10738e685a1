#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The HTTP side of vantrel-cli --serve, over Boost.Beast: GET /metrics
// answers with what the renderer returns, GET / with a line pointing there,
// anything else with 404 or 405. Nothing a client sends changes anything.
//
// Threads: run() serves every connection on the one thread that calls it,
// so the renderer is called there, one request at a time; stop() may be
// called from any thread. listen() and port() belong to the thread that
// owns the server, before run().
//
// Bounds: at most `maxConnections` connections are served at once, and at
// most `maxConnectionsPerPeer` of them for one peer (an IPv4 address, an
// IPv6 /64). A new connection over either bound takes the place of the
// connection (of that peer, over its bound) that has waited longest without
// sending a complete request, so clients that only hold connections open
// cannot starve a scraper; where every place is taken by a request being
// answered, it is answered 503 and closed, gently enough that the client
// reads the answer before the close. A connection's first byte must arrive
// within `firstByteTimeout` and its first request whole within
// `requestTimeout`; each later request must arrive whole within
// `requestTimeout` of the previous response, and a response must be taken
// within `writeTimeout`; a request header
// larger than `maxHeaderBytes` is answered 431; a request with a body is
// answered and the connection closed without reading the body. A failure
// while answering one request (memory running out while rendering) closes
// that connection; the server goes on.

namespace vtl::cli {

struct MetricsServerLimits {
    std::size_t maxConnections = 16;
    std::size_t maxConnectionsPerPeer = 4;
    std::chrono::milliseconds firstByteTimeout{2'000};
    std::chrono::milliseconds requestTimeout{10'000};
    std::chrono::milliseconds writeTimeout{10'000};
    std::uint32_t maxHeaderBytes = 8 * 1024;
};

// The body for GET /metrics, or nothing while there is nothing to export yet
// (answered 503, so a scraper marks the target down instead of empty).
using MetricsRenderer = std::function<std::optional<std::string>()>;

// True for an address literal that means every interface (0.0.0.0, ::).
bool isUnspecifiedAddress(const std::string& address);

class MetricsServer {
public:
    explicit MetricsServer(MetricsRenderer render, MetricsServerLimits limits = {});
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds to an IP address literal and port (0: any free port) and starts
    // listening. Empty on success, otherwise a sentence saying what failed.
    std::string listen(const std::string& address, std::uint16_t port);
    // The bound port, once listening.
    std::uint16_t port() const;

    // Serves until stop() is called; returns at once when it already was.
    void run();
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vtl::cli
