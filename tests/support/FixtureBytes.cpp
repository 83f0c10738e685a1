/*
 * Reads a whole fixture in binary mode; when the file cannot be opened, the test is marked failed
 * and goes on with an empty vector.
 */
#include "tests/support/FixtureBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vtl::test {

std::vector<std::uint8_t> readFixtureBytes(const std::string& relativePath) {
    const std::string path = std::string(VTL_FIXTURE_DIR) + "/" + relativePath;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot open fixture " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace vtl::test
