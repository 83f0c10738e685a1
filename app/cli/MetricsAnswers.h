#pragma once

// What the metrics endpoint answers to one parsed request (or to bytes that
// did not parse), apart from any socket, so the whole road from a client's
// bytes to the response can be exercised without a connection.

#include <string>
#include <string_view>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "app/cli/MetricsServer.h"

namespace vtl::cli {

using MetricsRequest = boost::beast::http::request<boost::beast::http::empty_body>;
using MetricsResponse = boost::beast::http::response<boost::beast::http::string_body>;

MetricsResponse textResponse(boost::beast::http::status status, unsigned version, std::string body,
                             std::string_view contentType = "text/plain; charset=utf-8");

// Names the server, says whether the connection closes after it and sets the length.
void finishResponse(MetricsResponse& response, bool close);

// GET /metrics gives the rendered text (503 while there is none), GET / a
// link there, another method 405 and another path 404. The connection
// closes after the answer when the client asked so or sent a body, which is
// never read. `render` is called for GET /metrics only.
MetricsResponse answerRequest(const MetricsRequest& request, bool hasBody, const MetricsRenderer& render);

// True when the error is the parser's own (malformed or oversized input),
// not the connection's.
bool isParseError(const boost::system::error_code& error);

// 431 for a header over the limit, 400 for anything else that did not
// parse; the connection closes after it.
MetricsResponse answerMalformed(const boost::system::error_code& error);

}  // namespace vtl::cli
