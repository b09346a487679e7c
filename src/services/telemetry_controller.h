#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "services/frame_tuner.h"

namespace pf {

// Starts the frame-time telemetry once per run, on the game-master object, and feeds it every
// frame's time with the running scene.
class TelemetryController : public Component, public LiveInstance<TelemetryController> {
public:
    const FrameTuner& Tuner() const { return _tuner; }
    // The last upload at quit; the application calls it before the scenes go.
    static void Quit();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    FrameTuner _tuner;
};

}  // namespace pf
