#include "platform/instance_lock.h"

#include "platform/browser.h"

namespace pf {

// Tabs of one site share one store: the page takes a Web Lock before the game starts, and a
// tab without it must not open the store.
Result<InstanceLock> InstanceLock::Take(const std::filesystem::path& dir) {
    using R = Result<InstanceLock>;
    if (!Browser::HoldsInstanceLock()) return R::Error("already running with " + dir.string());
    return R::Ok(InstanceLock(-1));
}

}  // namespace pf
