// libFuzzer target for the metrics endpoint's request handling, from a
// client's bytes to the responses, without a socket: the bytes are what one
// connection sends, parsed one request at a time with the server's header
// limit, each answered as the server answers it, until an answer closes the
// connection or the bytes run out. Every answer is one of the endpoint's
// statuses with a length that matches its body, and the metrics are
// rendered only for a GET of /metrics.

#include <sstream>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/write.hpp>

#include "app/cli/MetricsAnswers.h"
#include "tests/fuzz/FuzzCheck.h"

using vtl::fuzz::require;
namespace http = boost::beast::http;

namespace {

constexpr std::uint32_t kHeaderLimit = 8 * 1024;
constexpr int kMostRequests = 64;
const std::string kMetrics = "vantrel_up 1\n";

bool knownStatus(unsigned status) {
    return status == 200 || status == 400 || status == 404 || status == 405 || status == 431 || status == 503;
}

void requireWellFormed(const vtl::cli::MetricsResponse& response) {
    require(knownStatus(response.result_int()), "one of the endpoint's statuses");
    require(response[http::field::content_length] == std::to_string(response.body().size()), "a length that matches the body");
    std::ostringstream wire;
    wire << response;
    require(wire.str().starts_with("HTTP/1."), "a status line first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = vtl::fuzz::textOf(data, size);
    int renders = 0;
    const vtl::cli::MetricsRenderer render = [&]() -> std::optional<std::string> {
        ++renders;
        if (renders % 2 == 0) return std::nullopt;
        return kMetrics;
    };
    for (int request = 0; request < kMostRequests && !rest.empty(); ++request) {
        http::request_parser<http::empty_body> parser;
        parser.header_limit(kHeaderLimit);
        boost::system::error_code error;
        while (!parser.is_header_done()) {
            const std::size_t used = parser.put(boost::asio::buffer(rest.data(), rest.size()), error);
            rest.remove_prefix(used);
            if (error == http::error::need_more && used > 0 && !rest.empty()) {
                error = {};
                continue;
            }
            break;
        }
        if (error == http::error::need_more) return 0;  // the client stopped mid-header
        const int rendersBefore = renders;
        const vtl::cli::MetricsResponse response =
            error ? vtl::cli::answerMalformed(error)
                  : vtl::cli::answerRequest(parser.get(), !parser.is_done(), render);
        requireWellFormed(response);
        if (error) {
            require(vtl::cli::isParseError(error), "only the parser fails here");
            require(!response.keep_alive(), "a malformed request closes the connection");
            return 0;
        }
        const auto target = parser.get().target();
        const bool metrics = parser.get().method() == http::verb::get &&
                             std::string_view(target.data(), target.size()).substr(0, target.find('?')) == "/metrics";
        require(renders - rendersBefore == (metrics ? 1 : 0), "rendered for GET /metrics only");
        if (!response.keep_alive()) return 0;
        if (!parser.is_done()) return 0;
    }
    return 0;
}
