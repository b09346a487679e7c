#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_scenes.h"
#include "app/game_services.h"
#include "app/store_notice.h"
#include "app/web_options.h"
#include "driver/driver_line.h"
#include "driver/script_driver.h"
#include "driver/test_status_writer.h"
#include "platform/browser.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/instance_lock.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "services/service_host.h"
#include "state/scenes.h"

// The page's game: the same scenes as the desktop's, started from the page's address instead of
// a command line, with the data directory on IndexedDB (mounted by the page before main).

namespace pf {
namespace {

constexpr const char* DataRoot = "/data";
constexpr const char* ResourceRoot = "/resources";

// What the page's exported functions reach while the game runs.
struct WebGame {
    Engine* engine = nullptr;
    std::unique_ptr<ScriptDriver> driver;
    int lines = 0;
};

WebGame& Running() {
    static WebGame game;
    return game;
}

}  // namespace

int RunGame(int, char**) {
    const WebOptions web = WebOptions::Parse(Browser::Query());
    for (const std::string& warning : web.warnings) std::cerr << "pieceful: warning: " << warning << '\n';
    setenv(Resources::OverrideVariable, ResourceRoot, 1);
    auto resources = Resources::Locate();
    if (!resources.ok()) {
        std::cerr << "pieceful: " << resources.error() << '\n';
        return 1;
    }
    const std::filesystem::path resourceDir = resources.value();
    Settings settings = Settings::Defaults(resourceDir);
    // The pictures are the page's own, beside it.
    settings.catalogueServer = Browser::Origin() + "/catalogue";
    settings.catalogueUrl = web.catalogue;

    auto taken = InstanceLock::Take(DataRoot);
    if (!taken) {
        std::cerr << "pieceful: " << taken.error() << '\n';
        return 1;
    }
    static std::optional<InstanceLock> lock;
    lock.emplace(std::move(taken).value());

    EngineOptions options;
    options.headless = false;
    options.width = web.width ? web.width : Browser::ViewportWidth();
    options.height = web.height ? web.height : Browser::ViewportHeight();
    options.drawHeadless = false;
    options.logToStderr = true;
    options.present = web.present == "gpu"       ? PresentPath::Gpu
                      : web.present == "surface" ? PresentPath::Surface
                                                 : PresentPath::Auto;
    options.dataDir = DataRoot;
    Browser::Mark("main");
    static Engine engine(options);
    Browser::Mark("engine");
    if (!engine.OpenError().empty()) {
        std::cerr << "pieceful: cannot draw in the page: " << engine.OpenError() << '\n';
        return 1;
    }
    if (web.seed) engine.Seed(*web.seed);
    engine.GetLog().Line("Pieceful " + Device::Version() + " starting in a page");
    engine.GetDevice().SetLauncher(
        [](const std::vector<std::string>& command) { return Browser::Open(command.back()); });

    static GameServices services(engine, ServiceSettings{});
    SceneTree& tree = engine.Tree();
    GameObject* notice = tree.CreateObject("StoreNotice");
    tree.DontDestroyOnLoad(notice);
    notice->AddComponent<StoreNotice>();
    GameScenes::Register(tree, resourceDir.string(), settings, ServiceHost::AddGameMasterServices);
    tree.LoadSceneNow(static_cast<int>(Scenes::Splash));
    Browser::Mark("splash-scene");

    if (web.testStatus) {
        GameObject* control = tree.CreateObject("RunControl");
        tree.DontDestroyOnLoad(control);
        control->AddComponent<TestStatusWriter>();
    }
    Running().engine = &engine;
    engine.Run();
    return 0;
}

}  // namespace pf

// The page's hooks (exported to JavaScript).
extern "C" {

// Runs one line of the script driver and returns its answers joined by newlines, or "error N: WHY".
// The text lives until the next call.
__attribute__((used, visibility("default"))) const char* pieceful_script(const char* text) {
    static std::string answer;
    pf::WebGame& game = pf::Running();
    if (!game.engine) return (answer = "error 0: the game has not started").c_str();
    if (!game.driver) game.driver = std::make_unique<pf::ScriptDriver>(*game.engine);
    const int number = ++game.lines;
    pf::DriverLine line(number, text ? text : "");
    std::ostringstream out;
    bool quit = false;
    pf::Result<void> done =
        line.Error().empty() ? pf::Result<void>::Ok() : pf::Result<void>::Error(line.Error());
    // The driver's waits count frames of 1/60 s, as headless, while the page is blocked anyway.
    pf::Time& time = game.engine->GetTime();
    const float step = time.FixedStep();
    time.SetFixedStep(1.0f / 60.0f);
    if (done && !line.IsEmpty()) done = game.driver->Execute(line, out, quit);
    time.SetFixedStep(step);
    answer = out.str();
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    if (!done) {
        std::string why = done.error();
        for (char& c : why)
            if (c == '\n') c = ' ';
        answer = "error " + std::to_string(number) + ": " + why;
    }
    if (quit) game.engine->RequestQuit();
    game.engine->GetPrefStore().EndFrame();
    return answer.c_str();
}

// 1 once the game runs (its scenes registered, the first frame asked for).
__attribute__((used, visibility("default"))) int pieceful_started() {
    return pf::Running().engine ? 1 : 0;
}

// Everything set so far reaches the data directory's files (before the page writes them back).
__attribute__((used, visibility("default"))) void pieceful_flush() {
    if (pf::Running().engine) pf::Running().engine->GetPrefStore().Save();
}
}
