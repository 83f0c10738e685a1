/*
 * Lists the machine's TCP and UDP sockets and ties them to processes. Each pass asks the kernel
 * over a sock_diag netlink socket, or reads the tables under /proc/net once netlink has been
 * refused, then walks the descriptors of every process to learn which one holds which socket
 * inode. The finished list also feeds the traffic meter. The netlink descriptor, the chosen table
 * and the buffers outlive a pass, while status, hidden pids and traffic describe its outcome.
 */
#include "linux/ConnectionProviderLinux.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/Logger.h"
#include "linux/FileText.h"
#include "linux/portable/ProcPidText.h"
#include "linux/portable/SocketTables.h"
#include "linux/portable/TextFields.h"

namespace vtl::lnx {
namespace {

// Big enough for a few hundred sockets per read; the kernel fills it and the
// dump goes on in the next read.
constexpr std::size_t kReceiveBytes = 64 * 1024;

// Sent as one block: the request must follow the netlink header directly, and nlmsg_len covers
// both.
struct DiagRequest {
    nlmsghdr header;
    inet_diag_req_v2 request;
};

// Netlink refused (a sandbox), or the kernel has no sock_diag handler for
// these families (ENOENT when the inet_diag module is missing).
bool refusedByPolicy(int error) {
    // Only these errors make enumerate give up netlink; others, such as a receive timeout
    // (EAGAIN), fail that one pass and leave netlink in use.
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == ENOENT || error == EOPNOTSUPP;
}

}  // namespace

ConnectionProviderLinux::ConnectionProviderLinux(LinuxSources sources, Table table)
    : sources_(std::move(sources)), table_(table) {}

ConnectionProviderLinux::~ConnectionProviderLinux() {
    if (netlinkFd_ >= 0) ::close(netlinkFd_);
}

// Appends the sockets of one family and protocol to the list and returns 0 or an errno value. The
// descriptor must be open already.
int ConnectionProviderLinux::dumpSockDiag(std::uint8_t family, TransportProtocol protocol,
                                          std::vector<ConnectionInfo>& sockets) {
    DiagRequest message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = family;
    message.request.sdiag_protocol = protocol == TransportProtocol::Tcp ? IPPROTO_TCP : IPPROTO_UDP;
    // Every state but the one newer kernels give a socket that is only bound
    // (13): neither listening nor connected, it is no connection to list.
    message.request.idiag_states = ~(1u << 13);
    // Extension bits count from attribute 1, so INET_DIAG_INFO, which is 2, sets bit 1 (value 2).
    // It asks for the kernel's tcp_info with each socket, which UDP has none of.
    if (protocol == TransportProtocol::Tcp) message.request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlinkFd_, &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
        return errno;
    }
    DiagBatch batch;
    // The list is lent to the batch so that successive dumps add to it without copying; each way
    // out below hands it back.
    batch.sockets = std::move(sockets);
    buffer_.resize(kReceiveBytes);
    while (!batch.done) {
        const ssize_t received = ::recv(netlinkFd_, buffer_.data(), buffer_.size(), 0);
        // A signal is no failure: the dump is still pending, so the read is repeated.
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) {
            sockets = std::move(batch.sockets);
            // A read of zero bytes sets no errno, so EIO stands in; returning 0 would pass a
            // partial dump for a complete one.
            return received < 0 ? errno : EIO;
        }
        parseInetDiagMessages(buffer_.data(), static_cast<std::size_t>(received), protocol, batch);
    }
    sockets = std::move(batch.sockets);
    return batch.error;
}

// Runs four dumps, TCP then UDP, each for IPv4 and IPv6, and stops at the first error. The
// descriptor is opened on demand and kept for later passes.
int ConnectionProviderLinux::readSockDiag(std::vector<ConnectionInfo>& sockets) {
    if (netlinkFd_ < 0) {
        netlinkFd_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        if (netlinkFd_ < 0) return errno;
        // The collector thread must never wait on the kernel for good.
        const timeval timeout{2, 0};
        ::setsockopt(netlinkFd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    for (const TransportProtocol protocol : {TransportProtocol::Tcp, TransportProtocol::Udp}) {
        for (const std::uint8_t family : {std::uint8_t{AF_INET}, std::uint8_t{AF_INET6}}) {
            if (const int error = dumpSockDiag(family, protocol, sockets); error != 0) {
                // A dump cut off midway leaves the socket out of step with the
                // kernel; the next pass starts on a fresh one.
                ::close(netlinkFd_);
                netlinkFd_ = -1;
                return error;
            }
        }
    }
    return 0;
}

// Succeeds if at least one table could be read. With net/tcp read and net/tcp6 missing the result
// is 0; only when all four fail is the first error returned.
int ConnectionProviderLinux::readProcNet(std::vector<ConnectionInfo>& sockets) {
    struct TableFile {
        const char* name;
        TransportProtocol protocol;
        bool ipv6;
    };
    constexpr TableFile files[] = {{"net/tcp", TransportProtocol::Tcp, false},
                                   {"net/tcp6", TransportProtocol::Tcp, true},
                                   {"net/udp", TransportProtocol::Udp, false},
                                   {"net/udp6", TransportProtocol::Udp, true}};
    int firstError = 0;
    bool anyRead = false;
    for (const TableFile& file : files) {
        // A kernel without IPv6 has no tcp6 or udp6; the others still count.
        if (const int error = readFileInto(sources_.proc(file.name), text_); error != 0) {
            if (firstError == 0) firstError = error;
            continue;
        }
        anyRead = true;
        std::vector<ConnectionInfo> rows = parseProcNetTable(text_, file.protocol, file.ipv6);
        sockets.insert(sockets.end(), rows.begin(), rows.end());
    }
    return anyRead ? 0 : firstError;
}

SocketOwners ConnectionProviderLinux::readOwners() {
    SocketOwners owners;
    DIR* proc = ::opendir(sources_.procRoot.c_str());
    if (proc == nullptr) return owners;
    char link[64];
    while (const dirent* entry = ::readdir(proc)) {
        if (!isProcessId(entry->d_name)) continue;
        const auto pid = static_cast<std::uint32_t>(unsignedFrom(entry->d_name).value_or(0));
        const std::string fdPath = std::string(entry->d_name) + "/fd";
        // Opened relative to the /proc handle, and by descriptor, because the readlinkat calls
        // below need it as their base.
        const int fdFolder = ::openat(::dirfd(proc), fdPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0) {
            // Gone since the listing (ENOENT) is no refusal.
            if (errno == EACCES || errno == EPERM) owners.deniedPids.push_back(pid);
            continue;
        }
        // On success the stream owns fdFolder and closedir closes it; only the failure branch may
        // close it directly.
        DIR* descriptors = ::fdopendir(fdFolder);
        if (descriptors == nullptr) {
            ::close(fdFolder);
            continue;
        }
        while (const dirent* descriptor = ::readdir(descriptors)) {
            const ssize_t length = ::readlinkat(fdFolder, descriptor->d_name, link, sizeof link);
            // Fails for "." and "..", which are no links, and for descriptors closed since the
            // listing.
            if (length <= 0) continue;
            // readlinkat writes no terminating zero, so the view takes its length from the result.
            if (const auto inode = socketInodeOfLink(std::string_view(link, static_cast<std::size_t>(length)))) {
                owners.pidByInode.emplace(*inode, pid);
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(proc);
    // readdir promises no order, while the snapshot lists hidden pids ascending.
    std::sort(owners.deniedPids.begin(), owners.deniedPids.end());
    return owners;
}

std::vector<ConnectionInfo> ConnectionProviderLinux::enumerate() {
    std::vector<ConnectionInfo> sockets;
    int error = 0;
    if (table_ == Table::SockDiag) {
        error = readSockDiag(sockets);
        if (refusedByPolicy(error)) {
            Logger::instance().log(LogLevel::INFO, "network",
                                   "sock_diag refused; reading the socket tables of " + sources_.proc("net"));
            // The switch lasts: later passes go straight to the /proc tables without trying
            // netlink again.
            table_ = Table::ProcNet;
        }
    }
    if (table_ == Table::ProcNet) {
        // A refusal can come after earlier dumps succeeded, say at UDP once TCP is listed; those
        // rows would otherwise appear twice.
        sockets.clear();
        error = readProcNet(sockets);
    }
    if (error != 0) {
        // Hidden pids and traffic are left alone here, so they go on describing the last list that
        // was read.
        status_ = readFailureStatus(error);
        return {};
    }
    status_ = MetricStatus::Available;
    SocketOwners owners = readOwners();
    attributeOwners(sockets, owners);
    // Moved out only after attributeOwners has used the owners.
    hiddenOwners_ = std::move(owners.deniedPids);
    traffic_ = meter_.measure(sockets, sources_.steadyNs());
    return sockets;
}

}  // namespace vtl::lnx
