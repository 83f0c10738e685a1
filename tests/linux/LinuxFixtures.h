#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "linux/LinuxSources.h"

// The Linux fixture trees under tests/fixtures/linux/: "laptop" and "server"
// are written after real machines of those kinds, "container" is a copy of
// this project's build container.

namespace vtl::test {

inline std::string linuxFixturePath(const std::string& relative) {
    return std::string(VTL_FIXTURE_DIR) + "/linux/" + relative;
}

// The text of a fixture file; the test fails when it cannot be read.
inline std::string linuxFixtureText(const std::string& relative) {
    std::ifstream file(linuxFixturePath(relative), std::ios::binary);
    if (!file) ADD_FAILURE() << "missing fixture " << relative;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A directory of the test's own, removed with the object.
class TemporaryTree {
public:
    TemporaryTree() {
        char pattern[] = "/tmp/vtl-tree-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    ~TemporaryTree() { std::filesystem::remove_all(root_); }
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary | std::ios::trunc) << text;
    }

    std::string read(const std::string& relative) const {
        std::ifstream file(path(relative), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string root_;
};

// A private copy of one fixture tree, so that a test can replace files
// between two readings as time passes on a machine.
class FixtureTreeCopy : public TemporaryTree {
public:
    explicit FixtureTreeCopy(const std::string& machine) {
        std::filesystem::copy(linuxFixturePath(machine), path(""),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }

    std::string proc() const { return path("proc"); }
    std::string sys() const { return path("sys"); }

    // Puts the tree's file `laterRelative` in the place of `relative`.
    void advance(const std::string& relative, const std::string& laterRelative) const {
        std::filesystem::copy_file(path(laterRelative), path(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// A copy of one fixture tree as the providers' sources, read on a clock the
// test drives.
struct FixtureSources {
    explicit FixtureSources(const std::string& machine) : tree(machine) {
        sources.procRoot = tree.proc();
        sources.sysRoot = tree.sys();
        sources.steadyNs = [this] { return nowNs; };
    }
    FixtureSources(const FixtureSources&) = delete;
    FixtureSources& operator=(const FixtureSources&) = delete;

    FixtureTreeCopy tree;
    std::int64_t nowNs = 10'000'000'000;
    lnx::LinuxSources sources;
};

}  // namespace vtl::test
