#include "app/cli/MetricsServer.h"

// Asio's headers use std::exchange and friends without including <utility>,
// which the C++20 library no longer brings in for them.
#include <utility>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <sstream>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "app/cli/MetricsAnswers.h"
#include "app/cli/PeerGroup.h"
#include "core/Logger.h"

namespace vtl::cli {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Response = MetricsResponse;

// After the last answer on a connection that closes, what the client still
// sends is read and dropped for a moment: closing a socket with unread data
// resets the connection, and a reset can destroy the answer before the
// client has read it.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 2 << 20;
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);
// Refused connections linger too; beyond this many at once a refusal is a
// plain close, so a flood cannot hold descriptors.
constexpr std::size_t kMaxLingeringRefusals = 64;

void logDebug(const std::string& message) {
    if (Logger::instance().enabled(LogLevel::DEBUG)) Logger::instance().log(LogLevel::DEBUG, "metrics", message);
}

class Session;

// What the sessions share with the server; touched on the serving thread only.
struct ServingState {
    MetricsRenderer render;
    MetricsServerLimits limits;
    std::size_t openSessions = 0;
    std::map<asio::ip::address, std::size_t> sessionsByPeer;  // by peer group (see PeerGroup.h)
    // The sessions waiting for a request, in the order they began to wait:
    // the first has waited longest.
    std::map<std::uint64_t, Session*> waiting;
    std::uint64_t nextWaitTicket = 0;
    std::size_t lingeringRefusals = 0;
};

// Closes a connection after its last answer: sends FIN, then reads and drops
// what the client still sends for a moment before the socket closes. Owned
// by its handlers in flight; `onClosed` runs when it is gone.
class LingeringClose : public std::enable_shared_from_this<LingeringClose> {
public:
    LingeringClose(beast::tcp_stream stream, std::function<void()> onClosed)
        : stream_(std::move(stream)), onClosed_(std::move(onClosed)) {}
    ~LingeringClose() {
        if (onClosed_) onClosed_();
    }
    LingeringClose(const LingeringClose&) = delete;
    LingeringClose& operator=(const LingeringClose&) = delete;

    void start() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kLingerTime);
        drain();
    }

private:
    void drain() {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](error_code error, std::size_t n) {
            self->drainedBytes_ += n;
            if (!error && self->drainedBytes_ < kLingerBytes) self->drain();
        });
    }

    beast::tcp_stream stream_;
    std::function<void()> onClosed_;
    std::array<char, 4096> scratch_{};
    std::size_t drainedBytes_ = 0;
};

// One connection: requests read one at a time (keep-alive), each answered
// before the next is read. Owned by the handlers in flight. While it waits
// for a request it may be closed to make room for a new connection.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, asio::ip::address peerGroup, ServingState& serving)
        : stream_(std::move(socket)),
          buffer_(2 * serving.limits.maxHeaderBytes),
          peerGroup_(peerGroup),
          serving_(serving) {
        ++serving_.openSessions;
        ++serving_.sessionsByPeer[peerGroup_];
    }
    ~Session() {
        stopWaiting();
        giveUpPlace();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The first request of a connection: its first byte must come within
    // the first-byte timeout, the whole of it within the request timeout.
    void readFirstRequest() {
        startWaiting();
        const auto deadline = std::chrono::steady_clock::now() + serving_.limits.requestTimeout;
        stream_.expires_after(std::min(serving_.limits.firstByteTimeout, serving_.limits.requestTimeout));
        stream_.async_read_some(buffer_.prepare(serving_.limits.maxHeaderBytes),
                                [self = shared_from_this(), deadline](error_code error, std::size_t n) {
                                    if (error) return;  // closed, timed out, or closed to make room
                                    self->buffer_.commit(n);
                                    self->stream_.expires_at(deadline);
                                    self->readHeader();
                                });
    }

    // Closes a connection that has sent no complete request, giving its place
    // to a new one at once.
    void closeToMakeRoom() {
        stopWaiting();
        giveUpPlace();
        stream_.close();
    }

    const asio::ip::address& peerGroup() const { return peerGroup_; }

private:
    void readRequest() {
        startWaiting();
        stream_.expires_after(serving_.limits.requestTimeout);
        readHeader();
    }

    void readHeader() {
        parser_.emplace();
        parser_->header_limit(serving_.limits.maxHeaderBytes);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](error_code error, std::size_t) { self->onHeader(error); });
    }

    void startWaiting() {
        waitTicket_ = serving_.nextWaitTicket++;
        serving_.waiting.emplace(*waitTicket_, this);
    }

    void stopWaiting() {
        if (waitTicket_) serving_.waiting.erase(*waitTicket_);
        waitTicket_.reset();
    }

    void giveUpPlace() {
        if (!holdsPlace_) return;
        holdsPlace_ = false;
        --serving_.openSessions;
        if (--serving_.sessionsByPeer[peerGroup_] == 0) serving_.sessionsByPeer.erase(peerGroup_);
    }

    void onHeader(const error_code& error) {
        stopWaiting();
        if (error && isParseError(error) && error != http::error::end_of_stream) {
            logDebug("malformed request: " + error.message());
            respond(answerMalformed(error));
            return;
        }
        // The client closed, timed out or the connection failed: dropping the
        // last reference closes the socket.
        if (error) return;
        respond(answerRequest(parser_->get(), !parser_->is_done(), serving_.render));
    }

    void respond(Response response) {
        const bool close = !response.keep_alive();
        response_ = std::move(response);
        stream_.expires_after(serving_.limits.writeTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this(), close](error_code error, std::size_t) {
            self->onWritten(error, close);
        });
    }

    void onWritten(const error_code& error, bool close) {
        response_.reset();
        if (error) return;
        if (close) {
            // The session, and so its place among the connections, lasts
            // until the close is done.
            std::make_shared<LingeringClose>(std::move(stream_), [self = shared_from_this()] {})->start();
        } else {
            readRequest();
        }
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::optional<Response> response_;
    asio::ip::address peerGroup_;
    ServingState& serving_;
    std::optional<std::uint64_t> waitTicket_;  // while waiting for a request
    bool holdsPlace_ = true;                   // counted among the open connections
};

// Answers a connection over the limit without reading its request. The
// socket is fresh, so the short answer fits its send buffer; non-blocking, so
// a client that never reads cannot hold the serving thread either. The close
// lingers like any other, since the request the client may already have sent
// would otherwise turn it into a reset that can destroy the answer.
void refuse(tcp::socket socket, ServingState& serving) {
    static const std::string kBusy = [] {
        Response response = textResponse(http::status::service_unavailable, 11, "too many connections\n");
        response.set(http::field::retry_after, "1");
        finishResponse(response, true);
        std::ostringstream out;
        out << response;
        return out.str();
    }();
    error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(kBusy), ignored);
    if (serving.lingeringRefusals >= kMaxLingeringRefusals) {
        socket.close(ignored);
        return;
    }
    ++serving.lingeringRefusals;
    std::make_shared<LingeringClose>(beast::tcp_stream(std::move(socket)), [&serving] {
        --serving.lingeringRefusals;
    })->start();
}

// Closes the connection of `peerGroup` (or anybody's, when it is empty)
// that has waited longest without a complete request; false when there is
// none.
bool closeLongestWaiting(ServingState& serving, const std::optional<asio::ip::address>& peerGroup) {
    const auto found = std::find_if(serving.waiting.begin(), serving.waiting.end(), [&](const auto& entry) {
        return !peerGroup || entry.second->peerGroup() == *peerGroup;
    });
    if (found == serving.waiting.end()) return false;
    logDebug("closed a connection that sent no request, to make room");
    found->second->closeToMakeRoom();
    return true;
}

// Makes room for a new connection from `peerGroup`: when that peer holds its
// share, or the server is full, an idle connection gives up its place, the
// peer's own in the first case. Idle clients can then hold places only until
// somebody else needs them. Says why the connection is refused when nothing
// could give way.
const char* makeRoom(ServingState& serving, const asio::ip::address& peerGroup) {
    const auto own = serving.sessionsByPeer.find(peerGroup);
    if (own != serving.sessionsByPeer.end() && own->second >= serving.limits.maxConnectionsPerPeer &&
        !closeLongestWaiting(serving, peerGroup)) {
        return "too many open from one address";
    }
    if (serving.openSessions >= serving.limits.maxConnections && !closeLongestWaiting(serving, std::nullopt)) {
        return "too many open";
    }
    return nullptr;
}

}  // namespace

struct MetricsServer::State {
    ServingState serving;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};

    void acceptNext() {
        acceptor.async_accept([this](error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted) return;
            if (error) {
                // Out of descriptors, most likely: wait instead of spinning.
                logDebug("accept failed: " + error.message());
                acceptPause.expires_after(kAcceptRetryPause);
                acceptPause.async_wait([this](error_code waitError) {
                    if (!waitError) acceptNext();
                });
                return;
            }
            error_code peerError;
            const asio::ip::address peerGroup = peerGroupOf(socket.remote_endpoint(peerError).address());
            if (peerError) {
                acceptNext();  // gone already: dropping the socket closes it
                return;
            }
            if (const char* reason = makeRoom(serving, peerGroup)) {
                logDebug(std::string("refused a connection: ") + reason);
                refuse(std::move(socket), serving);
            } else {
                std::make_shared<Session>(std::move(socket), peerGroup, serving)->readFirstRequest();
            }
            acceptNext();
        });
    }
};

bool isUnspecifiedAddress(const std::string& address) {
    error_code error;
    const asio::ip::address ip = asio::ip::make_address(address, error);
    return !error && ip.is_unspecified();
}

MetricsServer::MetricsServer(MetricsRenderer render, MetricsServerLimits limits) : state_(std::make_unique<State>()) {
    state_->serving.render = std::move(render);
    state_->serving.limits = limits;
}

MetricsServer::~MetricsServer() = default;

std::string MetricsServer::listen(const std::string& address, std::uint16_t port) {
    error_code error;
    const asio::ip::address ip = asio::ip::make_address(address, error);
    if (error) return "'" + address + "' is not an IP address";
    const tcp::endpoint endpoint(ip, port);
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), error);
#ifndef _WIN32
    // Lets a restarted server bind while the last one's connections linger in
    // TIME_WAIT. Not on Windows, where the option lets two servers share a port.
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
#endif
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        error_code ignored;
        acceptor.close(ignored);
        return "cannot listen on " + address + " port " + std::to_string(port) + ": " + error.message();
    }
    state_->acceptNext();
    return {};
}

std::uint16_t MetricsServer::port() const {
    error_code error;
    return state_->acceptor.local_endpoint(error).port();
}

void MetricsServer::run() {
    // A handler that throws (memory running out while one answer is built)
    // unwinds out of run(), dropping the connection it served; the others
    // and the acceptor carry on when run() is entered again.
    for (;;) {
        try {
            state_->io.run();
            return;
        } catch (const std::exception& error) {
            Logger::instance().log(LogLevel::WARN, "metrics",
                                   std::string("closed a connection after a failure: ") + error.what());
        }
    }
}

void MetricsServer::stop() { state_->io.stop(); }

}  // namespace vtl::cli
