/*
 * Feeds hand-built getifaddrs lists to Network::AnyUsableInterface, so the answer does not depend
 * on the machine running the test. Each case describes its interfaces as plain data, which the
 * test body links into an ifaddrs list.
 */
#include "platform/network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

namespace pf {
namespace {

struct Interface {
    const char* name;
    unsigned flags;
    int family;  // AF_UNSPEC: no address
};

struct ReachCase {
    const char* name;
    std::vector<Interface> interfaces;
    bool reachable;
};

class NetworkReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(NetworkReach, NeedsAnInterfaceBeyondLoopback) {
    const ReachCase& c = GetParam();
    // A getifaddrs-shaped list built from the case.
    std::vector<ifaddrs> nodes(c.interfaces.size());
    // Both vectors get their full size up front, because the nodes hold pointers into them and
    // growth would move the elements. sockaddr_in6 has room for the IPv4 form too; only the family
    // is filled in.
    std::vector<sockaddr_in6> addresses(c.interfaces.size());
    for (std::size_t i = 0; i < c.interfaces.size(); ++i) {
        const Interface& in = c.interfaces[i];
        addresses[i] = {};
        addresses[i].sin6_family = static_cast<sa_family_t>(in.family);
        nodes[i] = {};
        nodes[i].ifa_name = const_cast<char*>(in.name);
        nodes[i].ifa_flags = in.flags;
        nodes[i].ifa_addr = in.family == AF_UNSPEC ? nullptr : reinterpret_cast<sockaddr*>(&addresses[i]);
        nodes[i].ifa_next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    // An empty list is passed as a null pointer, since data() of an empty vector need not be null.
    EXPECT_EQ(Network::AnyUsableInterface(nodes.empty() ? nullptr : nodes.data()), c.reachable);
}

constexpr unsigned Up = IFF_UP | IFF_RUNNING;

// One interface has to meet all conditions: not loopback, both IFF_UP and IFF_RUNNING set, and an
// IPv4 or IPv6 address. cable_unplugged and interface_down each lack one flag; the last case has
// links without an IP address.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, NetworkReach,
    ::testing::Values(
        ReachCase{"none", {}, false},
        ReachCase{"loopback_only",
                  {{"lo", Up | IFF_LOOPBACK, AF_INET}, {"lo", Up | IFF_LOOPBACK, AF_INET6}},
                  false},
        ReachCase{"ethernet_v4", {{"lo", Up | IFF_LOOPBACK, AF_INET}, {"eth0", Up, AF_INET}}, true},
        ReachCase{"wifi_v6_only", {{"wlan0", Up, AF_INET6}}, true},
        ReachCase{"cable_unplugged", {{"eth0", IFF_UP, AF_INET}}, false},
        ReachCase{"interface_down", {{"eth0", IFF_RUNNING, AF_INET}}, false},
        ReachCase{"link_without_address", {{"eth0", Up, AF_PACKET}, {"eth1", Up, AF_UNSPEC}}, false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
