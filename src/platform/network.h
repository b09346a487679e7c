#pragma once

struct ifaddrs;

namespace pf {

// Whether the device can reach a network at all (file addresses need none).
class Network {
public:
    // True when an interface other than loopback is up and running with an address.
    static bool IsReachable();
    // The same test over a given interface list (getifaddrs form).
    static bool AnyUsableInterface(const ifaddrs* interfaces);
};

}  // namespace pf
