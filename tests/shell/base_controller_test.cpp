#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "services/test_context.h"
#include "shell/base_controller.h"
#include "shell_test_support.h"
#include "state/prefs.h"

namespace pf {
namespace {

// Losing the window's focus is the desktop's pause: the controller of the scene saves the store,
// so a player who closes the laptop lid keeps every move.
TEST(BaseControllerPause, LosingTheFocusSavesTheStoreToDisk) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_pause_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    Log log;
    log.SetEchoToStderr(false);
    {
        Engine engine(test::ShellOptions());
        std::unique_ptr<PrefStore> store = PrefStore::Open(file, log);
        test::TestContext context(*store, &engine);
        engine.Tree().CreateObject("controller")->AddComponent<BaseController>();
        engine.Step();
        store->SetInt("moves", 7);  // only the engine's own store is flushed every frame
        auto readBack = [&] { return PrefStore::Open(file, log)->GetInt("moves", -1); };
        engine.Step();
        EXPECT_EQ(readBack(), -1);

        InputEvent lost;
        lost.kind = InputEvent::Kind::Focus;
        lost.focused = false;
        engine.GetInput().Inject(lost);
        engine.Step();
        EXPECT_EQ(readBack(), 7);

        // A destroyed controller is no longer called.
        engine.Tree().DestroyImmediate(engine.Tree().Roots().front());
        InputEvent back;
        back.kind = InputEvent::Kind::Focus;
        engine.GetInput().Inject(back);
        engine.Step();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf
