#include "analysis/ProcessNames.h"

namespace vtl {

// Node-based: an element's key keeps its address while others come and go.
const std::string* ProcessNames::acquire(std::string_view name) {
    auto entry = holders_.try_emplace(std::string(name), 0u).first;
    ++entry->second;
    return &entry->first;
}

void ProcessNames::release(const std::string* name) {
    const auto entry = holders_.find(*name);
    if (entry == holders_.end()) return;
    if (--entry->second == 0) holders_.erase(entry);
}

}  // namespace vtl
