/*
 * Turns a parsed request, or the error from one that did not parse, into a complete HTTP response.
 * route() picks status and body, textResponse() builds the message, and finishResponse() adds what
 * depends on the connection and the final body. Both public answer functions end with
 * finishResponse(), so a response from route() alone is not ready to send.
 */
#include "app/cli/MetricsAnswers.h"

#include <optional>

#include "app/cli/MetricsExposition.h"

namespace vtl::cli {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

constexpr std::string_view kIndexPage =
    "<html><head><title>Vantrel</title></head><body><a href=\"/metrics\">Metrics</a></body></html>\n";

MetricsResponse route(const MetricsRequest& request, const MetricsRenderer& render) {
    const std::string_view fullTarget(request.target().data(), request.target().size());
    // Without a '?' find() gives npos and substr() keeps the whole target; "/metrics?x=1" becomes
    // "/metrics".
    const std::string_view path = fullTarget.substr(0, fullTarget.find('?'));
    const unsigned version = request.version();
    // The path is tested before the method, so a POST to an unknown path gets 404, not 405.
    if (path != "/metrics" && path != "/") {
        return textResponse(http::status::not_found, version, "not found; the metrics are at /metrics\n");
    }
    if (request.method() != http::verb::get) {
        MetricsResponse response = textResponse(http::status::method_not_allowed, version, "only GET is served\n");
        response.set(http::field::allow, "GET");
        return response;
    }
    if (path == "/") {
        return textResponse(http::status::ok, version, std::string(kIndexPage), "text/html; charset=utf-8");
    }
    // An empty optional means there is no snapshot yet, which is different from an empty text.
    std::optional<std::string> body = render();
    if (!body) {
        MetricsResponse response =
            textResponse(http::status::service_unavailable, version, "no snapshot has been published yet\n");
        response.set(http::field::retry_after, "1");
        return response;
    }
    return textResponse(http::status::ok, version, std::move(*body), kExpositionContentType);
}

}  // namespace

MetricsResponse textResponse(http::status status, unsigned version, std::string body, std::string_view contentType) {
    MetricsResponse response(status, version);
    response.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
    response.body() = std::move(body);
    return response;
}

void finishResponse(MetricsResponse& response, bool close) {
    response.set(http::field::server, "vantrel");
    response.keep_alive(!close);
    // Comes last because it derives Content-Length from the body as it is now; a body changed
    // later would no longer match.
    response.prepare_payload();
}

MetricsResponse answerRequest(const MetricsRequest& request, bool hasBody, const MetricsRenderer& render) {
    MetricsResponse response = route(request, render);
    // A body that stays unread would be taken for the start of the next request on a kept
    // connection, so hasBody forces the close.
    finishResponse(response, hasBody || !request.keep_alive());
    return response;
}

bool isParseError(const boost::system::error_code& error) {
    // bad_target serves only to reach Beast's HTTP error category; any code of that category
    // matches.
    return error.category() == http::make_error_code(http::error::bad_target).category();
}

MetricsResponse answerMalformed(const boost::system::error_code& error) {
    const bool tooLarge = error == http::error::header_limit || error == http::error::buffer_overflow;
    // No request exists to take a version from, so 11, Beast's number for HTTP/1.1, is used.
    MetricsResponse response =
        textResponse(tooLarge ? http::status::request_header_fields_too_large : http::status::bad_request, 11,
                     tooLarge ? "request header too large\n" : "malformed request\n");
    finishResponse(response, true);
    return response;
}

}  // namespace vtl::cli
