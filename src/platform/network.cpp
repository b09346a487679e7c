/*
 * Judges reachability from the system's interface list; a failed query counts as not reachable.
 */
#include "platform/network.h"

#include <ifaddrs.h>

namespace pf {

bool Network::IsReachable() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool reachable = AnyUsableInterface(interfaces);
    freeifaddrs(interfaces);
    return reachable;
}

}  // namespace pf
