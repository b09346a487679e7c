#pragma once

namespace pf {

// The answers to the advertising service's runtime permission requests (0: granted).
class PermissionCallbacks {
public:
    virtual ~PermissionCallbacks() = default;
    virtual void writeExternalStorageResponse(int result) = 0;
    virtual void accessCoarseLocationResponse(int result) = 0;
};

}  // namespace pf
