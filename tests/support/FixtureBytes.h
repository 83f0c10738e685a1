#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtl::test {

// The bytes of a file under tests/fixtures/ ("cpu/processor-performance-before.bin");
// the test fails at once when the file cannot be read.
std::vector<std::uint8_t> readFixtureBytes(const std::string& relativePath);

}  // namespace vtl::test
