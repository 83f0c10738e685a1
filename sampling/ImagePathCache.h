#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// Image paths kept per process for its whole life. A process is identified by
// its id together with its creation time, so an id the system hands to a new
// process reads the new process's path. Reading a path means opening the
// process; with this cache each process is opened once, however many
// enumerations list it. A path that could not be read is kept as empty too:
// protected processes stay unreadable for their life.

namespace vtl::sampling {

struct ProcessIdentity {
    std::uint32_t pid = 0;
    std::int64_t createTime = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

class ImagePathCache {
public:
    // The path of this process, read with `readPath` only when the process
    // was not seen before; empty when it could not be read.
    const std::string& pathFor(const ProcessIdentity& process, const std::function<std::string()>& readPath);

    // Drops the processes not asked about since the previous call: they have
    // exited. Called once after each enumeration.
    void forgetUnseen();

    std::size_t size() const { return paths_.size(); }

private:
    struct IdentityHash {
        std::size_t operator()(const ProcessIdentity& process) const {
            return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(process.createTime) * 0x9E3779B97F4A7C15ull ^
                                              process.pid);
        }
    };
    struct CachedPath {
        std::string path;
        std::uint64_t lastSeen = 0;
    };

    std::unordered_map<ProcessIdentity, CachedPath, IdentityHash> paths_;
    std::uint64_t generation_ = 0;
};

}  // namespace vtl::sampling
