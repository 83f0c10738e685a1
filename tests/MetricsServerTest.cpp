// The metrics server on loopback, driven with raw bytes over a socket: what
// a scraper, a browser, a port scanner or a hostile client might send.

#include "tests/support/LoopbackClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/MetricsExposition.h"
#include "app/cli/MetricsServer.h"

namespace vtl::cli {
namespace {

using test::LoopbackClient;

constexpr char kExposition[] = "# HELP vantrel_test Test.\n# TYPE vantrel_test gauge\nvantrel_test 1\n";

class MetricsServerTest : public ::testing::Test {
protected:
    void start(MetricsServerLimits limits) {
        server_ = std::make_unique<MetricsServer>(
            [this]() -> std::optional<std::string> {
                ++renders_;
                if (failingRenders_ > 0) {
                    --failingRenders_;
                    throw std::bad_alloc();
                }
                if (!published_) return std::nullopt;
                return std::string(kExposition);
            },
            limits);
        ASSERT_EQ(server_->listen("127.0.0.1", 0), "");
        port_ = server_->port();
        ASSERT_NE(port_, 0);
        serving_ = std::thread([this] { server_->run(); });
    }

    void start() { start(quickLimits()); }

    static MetricsServerLimits quickLimits() {
        MetricsServerLimits limits;
        limits.maxConnections = 4;
        limits.requestTimeout = std::chrono::milliseconds(1000);
        limits.writeTimeout = std::chrono::milliseconds(1000);
        return limits;
    }

    void TearDown() override {
        if (!server_) return;
        server_->stop();
        serving_.join();
    }

    std::string exchange(const std::string& request) { return test::exchange(port_, request); }

    void expectNormalScrape() {
        const std::string response = exchange("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(test::statusLine(response), "HTTP/1.1 200 OK");
        EXPECT_NE(response.find(std::string("\r\nContent-Type: ") + kExpositionContentType + "\r\n"), std::string::npos)
            << response;
        EXPECT_EQ(test::bodyOf(response), kExposition);
    }

    std::unique_ptr<MetricsServer> server_;
    std::thread serving_;
    std::uint16_t port_ = 0;
    std::atomic<bool> published_{true};
    std::atomic<int> renders_{0};
    std::atomic<int> failingRenders_{0};
};

TEST_F(MetricsServerTest, Routes) {
    start();
    const struct {
        const char* request;
        const char* status;
        const char* mustContain;
    } cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", kExposition},
        {"GET /metrics?collect[]=cpu HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK",
         "vantrel_test 1\n"},
        {"GET /metrics HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", kExposition},
        {"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", "<a href=\"/metrics\">"},
        {"GET /nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found", "/metrics"},
        {"GET /metrics/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found", ""},
        {"POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 405 Method Not Allowed",
         "\r\nAllow: GET\r\n"},
        {"PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET\r\n"},
        {"HEAD /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string response = exchange(c.request);
        EXPECT_EQ(test::statusLine(response), c.status);
        EXPECT_NE(response.find(c.mustContain), std::string::npos) << response;
        EXPECT_NE(response.find("\r\nServer: vantrel\r\n"), std::string::npos) << response;
    }
}

TEST_F(MetricsServerTest, NothingPublishedYetIsServiceUnavailable) {
    published_ = false;
    start();
    const std::string response = exchange("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(test::statusLine(response), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(response.find("\r\nRetry-After: 1\r\n"), std::string::npos) << response;
    published_ = true;
    expectNormalScrape();
}

TEST_F(MetricsServerTest, KeepAliveServesRequestsInTurn) {
    start();
    const std::string response = exchange(
        "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::size_t answers = 0;
    for (std::size_t at = response.find("HTTP/1.1 200 OK"); at != std::string::npos;
         at = response.find("HTTP/1.1 200 OK", at + 1)) {
        ++answers;
    }
    EXPECT_EQ(answers, 3u) << response;
    EXPECT_EQ(renders_, 2);
}

// Each raw request is answered or the connection closed, and the server
// goes on serving a normal scrape after it.
TEST_F(MetricsServerTest, BadInputIsAnsweredOrClosed) {
    start();
    const std::string hugeHeader =
        "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(1 << 20, 'a') + "\r\n\r\n";
    const struct {
        const char* what;
        std::string bytes;
        const char* status;  // empty: closed without an answer
    } cases[] = {
        {"TLS hello on the plain port", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\x00\r\n\r\n", 16),
         "HTTP/1.1 400 Bad Request"},
        {"printable garbage", "hello there, what is this?\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"header over 1 MiB", hugeHeader, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"NUL in the request line", std::string("GET /met\0rics HTTP/1.1\r\nHost: x\r\n\r\n", 35),
         "HTTP/1.1 400 Bad Request"},
        {"NULs only", std::string(64, '\0') + "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"unknown version", "GET /metrics HTTP/7.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"line break inside a header", "GET /metrics HTTP/1.1\r\nHost: x\ny\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"chunked body on a GET",
         "GET /metrics HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "HTTP/1.1 200 OK"},
        {"request cut short", "GET /metrics HTTP/1.1\r\nHost:", ""},
        {"nothing at all", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string response = exchange(c.bytes);
        EXPECT_EQ(test::statusLine(response), c.status) << response.substr(0, 200);
        if (!response.empty()) {
            EXPECT_NE(response.find("\r\nConnection: close\r\n"), std::string::npos) << response;
        }
        expectNormalScrape();
    }
}

// Idle connections over the limit are answered 503 at once; those within it
// are closed when the request timeout ends; then a scrape is served again.
TEST_F(MetricsServerTest, IdleConnectionsAreBoundedInCountAndTime) {
    start();
    const std::size_t opened = 3 * quickLimits().maxConnections;
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    for (std::size_t i = 0; i < opened; ++i) idle.push_back(std::make_unique<LoopbackClient>(port_));
    std::size_t refused = 0;
    std::size_t timedOut = 0;
    for (auto& client : idle) {
        const std::string response = client->readUntilClosed();
        if (test::statusLine(response) == "HTTP/1.1 503 Service Unavailable") {
            ++refused;
        } else {
            EXPECT_EQ(response, "");
            ++timedOut;
        }
    }
    EXPECT_EQ(timedOut, quickLimits().maxConnections);
    EXPECT_EQ(refused, opened - quickLimits().maxConnections);
    expectNormalScrape();
}

// The per-address share is reached before the whole limit, and the whole
// limit holds across addresses.
TEST_F(MetricsServerTest, OnePeerAddressHoldsOnlyItsShare) {
    MetricsServerLimits limits = quickLimits();
    limits.maxConnections = 4;
    limits.maxConnectionsPerPeer = 2;
    start(limits);
    const struct {
        const char* from;
        bool served;
    } clients[] = {
        {"127.0.0.1", true}, {"127.0.0.1", true}, {"127.0.0.1", false},  // its share is 2
        {"127.0.0.2", true}, {"127.0.0.2", true},                        // now all 4 are taken
        {"127.0.0.3", false},
    };
    std::vector<std::unique_ptr<LoopbackClient>> open;
    for (const auto& c : clients) open.push_back(std::make_unique<LoopbackClient>(port_, c.from));
    for (std::size_t i = 0; i < std::size(clients); ++i) {
        SCOPED_TRACE(std::string(clients[i].from) + " #" + std::to_string(i));
        const std::string response = open[i]->readUntilClosed();
        EXPECT_EQ(test::statusLine(response), clients[i].served ? "" : "HTTP/1.1 503 Service Unavailable");
    }
    expectNormalScrape();
}

// A refused client that already sent its request still reads the 503: the
// unread request must not turn the close into a reset.
TEST_F(MetricsServerTest, RefusalArrivesBeforeTheClose) {
    MetricsServerLimits limits = quickLimits();
    limits.maxConnections = 1;
    limits.requestTimeout = std::chrono::milliseconds(30'000);  // the holder keeps its place throughout
    start(limits);
    LoopbackClient holder(port_);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        LoopbackClient refused(port_);
        refused.send("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
        // Gives the server time to answer and close before anything is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(test::statusLine(refused.readUntilClosed()), "HTTP/1.1 503 Service Unavailable");
    }
}

// Memory running out while one answer is built closes that connection only.
TEST_F(MetricsServerTest, AFailingAnswerClosesOnlyItsConnection) {
    start();
    LoopbackClient waiting(port_);
    failingRenders_ = 1;
    EXPECT_EQ(exchange("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"), "");
    expectNormalScrape();
    waiting.send("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(test::statusLine(waiting.readUntilClosed()), "HTTP/1.1 200 OK") << "a connection open meanwhile";
}

// A client that sends its request a little at a time gets no more than the
// request timeout in all.
TEST_F(MetricsServerTest, TricklingClientIsCutOffAtTheRequestTimeout) {
    start();
    LoopbackClient client(port_);
    const std::string received = client.trickleUntilClosed(std::chrono::milliseconds(50));
    EXPECT_EQ(received, "");
    expectNormalScrape();
}

TEST_F(MetricsServerTest, ListenFailuresAreSentences) {
    start();
    MetricsServer second([] { return std::optional<std::string>(); });
    EXPECT_EQ(second.listen("localhost", 0), "'localhost' is not an IP address");
    const std::string taken = second.listen("127.0.0.1", port_);
    EXPECT_EQ(taken.rfind("cannot listen on 127.0.0.1 port " + std::to_string(port_) + ": ", 0), 0u) << taken;
    expectNormalScrape();
}

TEST(MetricsServerAddressTest, UnspecifiedAddresses) {
    const struct {
        const char* address;
        bool unspecified;
    } cases[] = {{"0.0.0.0", true}, {"::", true},         {"0:0::0", true},     {"127.0.0.1", false},
                 {"::1", false},    {"192.0.2.1", false}, {"localhost", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(isUnspecifiedAddress(c.address), c.unspecified) << c.address;
}

TEST(MetricsServerStopTest, StopBeforeRunReturnsAtOnce) {
    MetricsServer server([] { return std::optional<std::string>(); });
    ASSERT_EQ(server.listen("127.0.0.1", 0), "");
    server.stop();
    server.run();
}

}  // namespace
}  // namespace vtl::cli
