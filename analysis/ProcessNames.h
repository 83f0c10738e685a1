#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// One copy of each process name that a kept history bucket names: a day of
// minutes and a month of hours name the same few programs thousands of
// times. A name is held while any bucket refers to it. A plain value with no
// lock; its owner serialises calls.

namespace vtl {

class ProcessNames {
public:
    ProcessNames() = default;
    // Handed-out pointers refer into this table: it is never copied.
    ProcessNames(const ProcessNames&) = delete;
    ProcessNames& operator=(const ProcessNames&) = delete;

    // The table's copy of `name`, held once more. Stays valid until released
    // as often as it was acquired.
    const std::string* acquire(std::string_view name);
    void release(const std::string* name);

    std::size_t size() const { return holders_.size(); }

private:
    std::unordered_map<std::string, std::uint32_t> holders_;  // name -> references
};

}  // namespace vtl
