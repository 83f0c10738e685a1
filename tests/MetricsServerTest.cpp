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
                if (bodyBytes_ > 0) return std::string(bodyBytes_, '#');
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
        limits.firstByteTimeout = std::chrono::milliseconds(1000);
        limits.requestTimeout = std::chrono::milliseconds(1000);
        limits.writeTimeout = std::chrono::milliseconds(1000);
        return limits;
    }

    // Limits under which only a new connection ends an idle one.
    static MetricsServerLimits patientLimits(std::size_t maxConnections, std::size_t maxConnectionsPerPeer) {
        MetricsServerLimits limits;
        limits.maxConnections = maxConnections;
        limits.maxConnectionsPerPeer = maxConnectionsPerPeer;
        limits.firstByteTimeout = std::chrono::milliseconds(60'000);
        limits.requestTimeout = std::chrono::milliseconds(60'000);
        limits.writeTimeout = std::chrono::milliseconds(60'000);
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
    std::atomic<std::size_t> bodyBytes_{0};  // 0: the exposition above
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

// One local user holding idle connections open (every local client is one
// peer on loopback) does not keep a scraper out.
TEST_F(MetricsServerTest, FiveIdleLoopbackSocketsDoNotKeepAScrapeOut) {
    start(MetricsServerLimits{});
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    for (int i = 0; i < 5; ++i) idle.push_back(std::make_unique<LoopbackClient>(port_));
    const std::string response = test::exchange(
        port_, "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", std::chrono::seconds(3));
    EXPECT_EQ(test::statusLine(response), "HTTP/1.1 200 OK");
}

// Each new connection over a bound closes the connection that has waited
// longest without a request: the peer's own when the peer is over its share,
// anybody's when the server is full. The rest stay open and are served.
TEST_F(MetricsServerTest, IdleConnectionsGiveWayLongestWaitingFirst) {
    start(patientLimits(4, 2));
    const struct {
        const char* from;
        bool closedToMakeRoom;
    } clients[] = {
        {"127.0.0.1", true},   // #0: closed by #2, its peer's third
        {"127.0.0.1", true},   // #1: closed by #5, the server being full
        {"127.0.0.1", true},   // #2: closed by #6
        {"127.0.0.2", false},  // #3
        {"127.0.0.2", false},  // #4: now #1 to #4 hold the 4 places
        {"127.0.0.3", false},  // #5
        {"127.0.0.1", false},  // #6: its peer holds 1 of 2, but the server is full
    };
    std::vector<std::unique_ptr<LoopbackClient>> open;
    for (const auto& c : clients) open.push_back(std::make_unique<LoopbackClient>(port_, c.from));
    // The closed ones first: once they are seen closed, every connection
    // above has been taken in, so the requests below come after all of them.
    for (std::size_t i = 0; i < std::size(clients); ++i) {
        if (clients[i].closedToMakeRoom) {
            EXPECT_EQ(open[i]->readUntilClosed(), "") << "#" << i;
        }
    }
    for (std::size_t i = 0; i < std::size(clients); ++i) {
        if (clients[i].closedToMakeRoom) continue;
        open[i]->send("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(test::statusLine(open[i]->readUntilClosed()), "HTTP/1.1 200 OK") << "#" << i;
    }
}

// Idle connections, however many, end with no answer: the newest closes the
// oldest, and the last ones at the first-byte deadline. Then a scrape is
// served.
TEST_F(MetricsServerTest, IdleConnectionsEndWithoutAnAnswer) {
    start();
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    for (std::size_t i = 0; i < 3 * quickLimits().maxConnections; ++i) {
        idle.push_back(std::make_unique<LoopbackClient>(port_));
    }
    for (auto& client : idle) EXPECT_EQ(client->readUntilClosed(), "");
    expectNormalScrape();
}

// A connection that sends nothing is closed at the first-byte deadline, long
// before its request would be due.
TEST_F(MetricsServerTest, AConnectionThatSendsNothingEndsAtTheFirstByteDeadline) {
    MetricsServerLimits limits = patientLimits(4, 4);
    limits.firstByteTimeout = std::chrono::milliseconds(200);
    start(limits);
    LoopbackClient silent(port_);
    EXPECT_EQ(silent.readUntilClosed(std::chrono::seconds(10)), "");
}

// Where every place is taken by a request being answered (here an answer its
// client does not read), nothing gives way: the newcomer reads a 503, and
// the unread request it sent must not turn the close into a reset.
TEST_F(MetricsServerTest, ABusyServerRefusesAndTheRefusalArrivesBeforeTheClose) {
    bodyBytes_ = 64u << 20;  // more than the socket buffers hold
    start(patientLimits(1, 1));
    LoopbackClient holder(port_);
    holder.send("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(test::statusLine(holder.readSome()), "HTTP/1.1 200 OK");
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
