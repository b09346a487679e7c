#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;

// The consent panel: shown until the player accepts it once, then never again. Nothing waits
// for it.
class ConsentController : public Component {
public:
    Handle<GameObject> panel;
    // The privacy-policy page (a setting), opened by the panel's link.
    std::string privacyPolicyUrl;

    bool IsShown() const;
    void AcceptGdpr();
    void OpenPrivacyPolicy();

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
