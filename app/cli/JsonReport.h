#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/Insight.h"
#include "core/SystemSnapshot.h"

namespace vtl::cli {

// The whole snapshot and the active insights as one JSON object. A measured
// value appears as a number when it is Available and as its status name
// ("Unavailable", "Not supported", ...) otherwise.
nlohmann::ordered_json snapshotJson(const SystemSnapshot& snapshot, const std::vector<Insight>& insights);

// One line of JSON text. Bytes that are not valid UTF-8 are replaced rather
// than failing the whole object.
std::string jsonLine(const nlohmann::ordered_json& value);

}  // namespace vtl::cli
