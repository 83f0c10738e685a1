#include <gtest/gtest.h>

#include <vector>

#include "linux/portable/SocketOwners.h"

namespace vtl::lnx {
namespace {

TEST(SocketOwnersTest, SocketInodesOfDescriptorLinks) {
    const struct {
        const char* link;
        std::optional<std::uint64_t> inode;
    } cases[] = {
        {"socket:[39891]", 39891},
        {"socket:[0]", 0},
        {"socket:[]", std::nullopt},
        {"socket:[12a]", std::nullopt},
        {"socket:[-1]", std::nullopt},
        {"socket:[99999999999999999999999]", std::nullopt},
        {"socket:[42", std::nullopt},
        {"pipe:[39891]", std::nullopt},
        {"anon_inode:[eventpoll]", std::nullopt},
        {"/tmp/socket:[1]", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(socketInodeOfLink(c.link), c.inode) << c.link;
}

ConnectionInfo socketWithInode(std::uint64_t inode) {
    ConnectionInfo socket;
    socket.socketId = inode;
    return socket;
}

TEST(SocketOwnersTest, OwnersFromTheInodesHeld) {
    std::vector<ConnectionInfo> sockets = {socketWithInode(100), socketWithInode(200), socketWithInode(0)};
    SocketOwners owners;
    owners.pidByInode = {{100, 4242}};

    // 200: its process ended between the socket table and the descriptor
    // walk, and every other process was read: nobody is known to own it.
    attributeOwners(sockets, owners);
    EXPECT_EQ(sockets[0].pid.value, 4242u);
    EXPECT_TRUE(sockets[0].pid.available());
    EXPECT_EQ(sockets[1].pid.status, MetricStatus::Unavailable);
    EXPECT_EQ(sockets[2].pid.status, MetricStatus::Unavailable);  // TIME_WAIT: no inode, no owner

    // With a process that refused to be read, 200 is taken as its.
    owners.deniedPids = {1, 2, 3};
    attributeOwners(sockets, owners);
    EXPECT_EQ(sockets[0].pid.value, 4242u);
    EXPECT_EQ(sockets[1].pid.status, MetricStatus::PermissionDenied);
    EXPECT_EQ(sockets[1].pid.value, 0u);
    EXPECT_EQ(sockets[2].pid.status, MetricStatus::Unavailable);
}

}  // namespace
}  // namespace vtl::lnx
