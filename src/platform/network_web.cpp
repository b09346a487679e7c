#include "platform/network.h"

#include "platform/browser.h"

namespace pf {

// A page sees no interfaces: the browser says whether it is online.
bool Network::IsReachable() {
    return Browser::Online();
}

}  // namespace pf
