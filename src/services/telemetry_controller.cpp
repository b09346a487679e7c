/*
 * Runs the frame tuner from one live controller: Awake claims the shared instance, Start
 * configures the tuner, Update feeds it and Quit finishes it. Start and Update check the claim
 * again, so a duplicate component stays idle.
 */
#include "services/telemetry_controller.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "services/service_host.h"
#include "state/stored_flags.h"

namespace pf {

void TelemetryController::Awake() {
    // A later copy (from a scene that also builds the services object) leaves the first in place.
    if (instance && instance.Get() != this) return;
    Claim(this);
}

void TelemetryController::OnDestroy() {
    Release(this);
}

void TelemetryController::Start() {
    if (instance.Get() != this) return;
    Engine& engine = GetEngine();
    FrameTuner::Setup setup;
    setup.url = ServiceHost::SettingsOf(engine.Context()).telemetryUrl;  // empty: files in the data directory
    setup.dataDir = engine.GetDataDir();
    setup.log = &engine.GetLog();
    setup.deviceId = engine.GetDevice().UniqueId();
    setup.version = Device::Version();
    // Passed as a function rather than a value, so consent given after the start can still be
    // seen.
    setup.consented = [] { return StoredFlags::IsGdprAccepted(); };
    FrameTuner::Code code = _tuner.Start(std::move(setup));
    engine.GetLog().Line(std::string("Pieceful FrameTuner started with code: ") + FrameTuner::CodeName(code));
    Log* log = &engine.GetLog();
    _tuner.SetUploadCallback([log](const FrameTuner::UploadRequest& request) {
        log->Line("Telemetry uploaded with request name: " + request.name);
    });
}

void TelemetryController::Update() {
    if (instance.Get() != this) return;
    const int scene = Tree().ActiveScene();
    // Takes the unscaled frame time, so slowing or pausing game time does not distort the
    // measurements.
    _tuner.FrameTick(GetEngine().GetTime().UnscaledDeltaTime(), scene);
    _tuner.Poll(scene);
}

// Does nothing when no controller is live, as in a run that never built one.
void TelemetryController::Quit() {
    if (TelemetryController* self = instance.Get()) self->_tuner.Finish(self->Tree().ActiveScene());
}

}  // namespace pf
