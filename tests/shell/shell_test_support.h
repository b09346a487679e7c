#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "services/test_context.h"
#include "shell/dialog.h"
#include "shell/dialog_animation_event.h"
#include "shell/dialog_controller.h"
#include "shell/sound.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"
#include "support/pointer_injector.h"

namespace pf::test {

inline EngineOptions ShellOptions() {
    return EngineOptions::HeadlessFixedStep();
}

// A headless engine with its own preference store, stepping 1/60 s a frame.
class ShellFixture {
public:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // Steps until the game time has moved on by at least the given seconds.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.999f)); }

    // A press and release that the next frame reads.
    void Press(Vec2 screen) { PointerInjector(engine, 0).Tap(screen); }
    void Back() { engine.GetInput().Inject({InputEvent::Kind::BackKey, {}}); }

    // Effect plays heard so far, by clip name.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (auto& r : const_cast<Engine&>(engine).GetAudio().Records())
            if (r.channel == AudioRecord::Channel::Effects) out.push_back(r.clip);
        return out;
    }
    std::vector<AudioRecord> MusicRecords() const {
        std::vector<AudioRecord> out;
        for (auto& r : const_cast<Engine&>(engine).GetAudio().Records())
            if (r.channel == AudioRecord::Channel::Music) out.push_back(r);
        return out;
    }

    std::unique_ptr<PrefStore> prefs = PrefStore::InMemory();
    Engine engine{ShellOptions()};
    SceneTree& tree = engine.Tree();
    TestContext context{*prefs, &engine};
};

inline std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    return AudioClip::MakeSilent(name);
}

// A root canvas of the reference size with an event system, as every scene has.
inline GameObject* MakeCanvas(SceneTree& tree, int sortOrder = 0) {
    tree.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* rt = RectTransform::Create(tree, "Canvas");
    auto* canvas = rt->Owner()->AddComponent<Canvas>();
    canvas->SetSortOrder(sortOrder);
    return rt->Owner();
}

// A dialog like the scenes build: the dialog object with its animator, an animated child with
// the animation event and a raycast-target panel of 600 × 400 in the middle of the canvas.
template <class D = Dialog>
D* MakeDialog(SceneTree& tree, GameObject* canvas, DialogType type) {
    auto* rt = RectTransform::Create(tree, "Dialog", canvas);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});  // new elements start at the parent's pivot
    GameObject* object = rt->Owner();
    auto* animated = RectTransform::Create(tree, "Animated", object);
    animated->Owner()->AddComponent<DialogAnimationEvent>();
    auto* panel = RectTransform::Create(tree, "Background", animated->Owner());
    panel->SetSize({600, 400});
    panel->Owner()->AddComponent<Image>();
    auto* anim = object->AddComponent<Animator>();
    Dialog::AddDialogStates(*anim, *animated->Owner(), nullptr);
    D* dialog = object->AddComponent<D>();
    dialog->dialogType = type;
    dialog->background = panel->Owner();
    return dialog;
}

inline DialogController* MakeController(SceneTree& tree) {
    GameObject* o = tree.CreateObject("Controller");
    tree.DontDestroyOnLoad(o);
    return o->AddComponent<DialogController>();
}

inline Sound* MakeSound(SceneTree& tree) {
    auto* sound = tree.CreateObject("Sound")->AddComponent<Sound>();
    sound->buttonClips = {Clip("button_default"), Clip("button_back")};
    for (const char* name : {"piece_connect", "piece_connect2", "piece_connect3", "piece_out", "piece_in",
                             "piece_connect_last", "piece_connect_pre_last"})
        sound->otherClips.push_back(Clip(name));
    return sound;
}

}  // namespace pf::test
