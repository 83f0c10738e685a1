#pragma once

// A raw TCP client for tests of the metrics endpoint: sends bytes as they
// are, reads whatever comes back until the server closes. Header-only, so
// only the tests that include it need Boost.Asio.

// Asio's headers need <utility> included before them under C++20.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace vtl::test {

class LoopbackClient {
public:
    // `from` picks the loopback address the connection comes from, so one
    // test can play several peers (any of 127.0.0.0/8 is this machine).
    explicit LoopbackClient(std::uint16_t port, const char* from = "127.0.0.1") {
        boost::system::error_code error;
        socket_.open(boost::asio::ip::tcp::v4(), error);
        if (!error) socket_.bind({boost::asio::ip::make_address(from), 0}, error);
        if (!error) socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
        EXPECT_FALSE(error) << error.message();
    }

    // The server may answer and close before all of it is sent; what it
    // answered is what counts, so a failing send is not an error here.
    void send(const std::string& bytes) {
        boost::system::error_code ignored;
        boost::asio::write(socket_, boost::asio::buffer(bytes), ignored);
    }

    // Everything the server sends until it closes the connection. Gives up
    // (and fails the test) after `deadline`, by default a long guard time.
    std::string readUntilClosed(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        std::string received;
        bool closed = false;
        std::array<char, 4096> chunk{};
        std::function<void()> readMore = [&] {
            socket_.async_read_some(boost::asio::buffer(chunk), [&](boost::system::error_code error, std::size_t n) {
                received.append(chunk.data(), n);
                if (error) {
                    closed = true;
                    io_.stop();
                } else {
                    readMore();
                }
            });
        };
        readMore();
        io_.run_for(deadline);
        EXPECT_TRUE(closed) << "the server kept the connection open; received so far: " << received;
        return received;
    }

    // Waits for the first bytes of an answer: the server has taken the whole
    // request by then. Returns what arrived (empty when the server closed).
    std::string readSome() {
        std::array<char, 4096> chunk{};
        boost::system::error_code error;
        const std::size_t n = socket_.read_some(boost::asio::buffer(chunk), error);
        return std::string(chunk.data(), n);
    }

    // Sends one byte every `interval` while reading, until the server closes.
    std::string trickleUntilClosed(std::chrono::milliseconds interval) {
        boost::asio::steady_timer timer(io_);
        std::function<void()> tick = [&] {
            timer.expires_after(interval);
            timer.async_wait([&](boost::system::error_code error) {
                if (error) return;
                send("X");
                tick();
            });
        };
        tick();
        return readUntilClosed();
    }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_{io_};
};

// One whole exchange: connect, send, read until closed (within `deadline`).
inline std::string exchange(std::uint16_t port, const std::string& request,
                            std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    LoopbackClient client(port);
    client.send(request);
    return client.readUntilClosed(deadline);
}

inline std::string statusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

inline std::string bodyOf(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

}  // namespace vtl::test
