#pragma once

#include <string>

#include "platform/component.h"

namespace pf {

// Keeps the record of the version that last ran. An update rewrites that record and nothing
// else: progress, statuses, counters and flags all survive it.
class ResetPrefsController : public Component {
public:
    static void ResetPrefsForNewVersion(const std::string& currentVersion);

protected:
    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
