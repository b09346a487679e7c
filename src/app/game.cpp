/*
 * Runs the desktop game from command line to exit status. The arguments and settings are resolved
 * first, then the data directory is locked, and only then are the engine, the services and the
 * scenes made, each needing the one before. From there a run either hands control to the script
 * driver or loads one starting scene and enters the engine's loop. The status is 2 for bad
 * arguments, settings or an unreadable script file, and 1 when something the run needs cannot be
 * had.
 */
#include "app/game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include "app/game_services.h"

#include "app/command_line.h"
#include "app/game_scenes.h"
#include "app/sprite_demo.h"
#include "app/store_notice.h"
#include "app/ui_demo.h"
#include "driver/quit_after_frames.h"
#include "driver/screenshot_and_quit.h"
#include "driver/script_driver.h"
#include "driver/test_status_writer.h"
#include "platform/data_dir.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/file_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/instance_lock.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "play/puzzle_launcher.h"
#include "services/frame_report.h"
#include "services/service_host.h"
#include "state/difficulty.h"
#include "state/scenes.h"

namespace pf {
namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The file name "-" reads the script from standard input as it arrives; a named file is read whole
// before its first line runs.
int RunScript(Engine& engine, const std::string& file) {
    if (file == "-") return RunScriptDriver(engine, std::cin, std::cout, std::cerr);
    auto text = FileReader::ReadText(file);
    if (!text) {
        std::cerr << "pieceful: cannot read the script: " << text.error() << '\n';
        return 2;
    }
    std::istringstream in(std::move(text).value());
    return RunScriptDriver(engine, in, std::cout, std::cerr);
}

}  // namespace

int RunGame(int argc, char** argv) {
    CommandLine args;
    // A failure here is held back until help and version have been answered, since neither needs
    // the resources.
    auto resources = Resources::Locate();
    // The defaults name the bundled documents; --help shows them even without resources.
    const std::filesystem::path resourceDir = resources.ok() ? resources.value() : Resources::DefaultDir();
    const Settings defaults = Settings::Defaults(resourceDir);
    if (auto problem = CommandLine::Parse(argc, argv, args, defaults)) {
        std::cerr << "pieceful: " << Log::Clean(*problem) << "\nRun with --help for more information.\n";
        return 2;
    }
    if (args.help) {
        std::cout << CommandLine::Help(defaults);
        return 0;
    }
    if (args.version) {
        std::cout << "pieceful " << Device::Version() << '\n';
        return 0;
    }
    if (!resources.ok()) {
        std::cerr << "pieceful: " << resources.error() << '\n';
        return 1;
    }
    auto resolved = args.ResolveSettings(defaults);
    if (!resolved.ok()) {
        std::cerr << "pieceful: " << Log::Clean(resolved.error()) << '\n';
        return 2;
    }
    for (const std::string& warning : resolved.value().warnings)
        std::cerr << "pieceful: warning: " << Log::Clean(warning) << '\n';
    // A reference into resolved, which therefore has to stay in place for the rest of the
    // function.
    const Settings& settings = resolved.value().settings;

    EngineOptions options;
    options.headless = args.headless;
    options.width = args.width;
    options.height = args.height;
    // Headless runs are for checks and scripts: the same frames every time.
    if (args.headless) options.fixedStep = 1.0f / 60.0f;
    // Nobody looks at a headless frame unless it is a screenshot.
    options.drawHeadless = false;
    options.frameLog = args.frameLog;
    // Only the two exact words force a path; every other value means Auto.
    options.present = settings.present == "gpu"       ? PresentPath::Gpu
                      : settings.present == "surface" ? PresentPath::Surface
                                                      : PresentPath::Auto;
    options.checkDamage = args.checkDamage;
    // Quiet until the window is up, so that a missing display is reported in one line.
    options.logToStderr = false;
    auto root = DataDir::DefaultRoot(args.dataDir);
    // Declared before the engine so that it is destroyed after it: the data directory stays locked
    // until the engine has shut down.
    std::optional<InstanceLock> lock;
    if (root.ok()) {
        auto taken = InstanceLock::Take(root.value());
        if (!taken) {
            std::cerr << "pieceful: " << taken.error() << '\n';
            // The dialog puts "Pieceful is " in front, so the lock's error text has to read on
            // from those words. A headless run or one without a display gets only the line on
            // standard error.
            if (!args.headless && HasDisplay()) Window::ShowError("Pieceful", "Pieceful is " + taken.error());
            return 1;
        }
        lock.emplace(std::move(taken).value());
        options.dataDir = root.value().string();
    } else {
        // Not fatal for a game run: dataDir keeps its default and play goes on.
        std::cerr << "pieceful: no data directory (" << root.error() << "); progress will not be kept\n";
    }
    // This comes after the lock, so a report also ends with 1 when the lock cannot be taken.
    if (args.frameReport) {
        // Reads files only: no window, no sound, nothing started.
        if (!root.ok()) return 1;
        std::cout << FrameReport::Build(DataDir(root.value()));
        return 0;
    }
    Engine engine(options);
    // The constructor reports failure through this text, so it must be checked before the engine
    // is used for anything else.
    if (!engine.OpenError().empty()) {
        if (!HasDisplay())
            std::cerr << "pieceful: no display found; run it under a virtual display with `xvfb-run -a "
                         "./scripts/play`, "
                         "or use --headless\n";
        else
            std::cerr << "pieceful: cannot open the window: " << engine.OpenError() << '\n';
        return 1;
    }
    // A script's answers go to standard output; keep the log off the terminal then.
    engine.GetLog().SetEchoToStderr(args.script.empty());
    engine.GetLog().Line("Pieceful " + Device::Version() + " starting");

    if (args.headless) {
        // Nobody is there to see a browser: a headless run only says what it would open.
        Log* log = &engine.GetLog();
        // front() and back() need a command of at least one word. Returning true tells the caller
        // that the launch succeeded.
        engine.GetDevice().SetLauncher([log](const std::vector<std::string>& command) {
            log->Line("Headless: not starting " + command.front() + " for " + command.back());
            return true;
        });
    }

    ServiceSettings outsideSettings = args.services;
    // A key from the settings wins over the one in the command line's service settings, which
    // stays only when the settings have none.
    if (!settings.adsAppKey.empty()) outsideSettings.adsAppKey = settings.adsAppKey;
    // Declared after the engine so that it goes first: its destructor saves preferences through
    // the engine's store.
    GameServices services(engine, outsideSettings);
    SceneTree& tree = engine.Tree();
    GameObject* notice = tree.CreateObject("StoreNotice");
    tree.DontDestroyOnLoad(notice);
    notice->AddComponent<StoreNotice>();
    // Has to precede the LoadSceneNow calls below, which name scenes by the numbers registered
    // here.
    GameScenes::Register(tree, resourceDir.string(), settings, ServiceHost::AddGameMasterServices);
    // Given on the command line, the pictures come as files dropped onto the window do.
    for (const std::string& path : args.addPhotos) {
        InputEvent drop;
        drop.kind = InputEvent::Kind::Drop;
        drop.path = path;
        engine.GetInput().Inject(drop);
    }

    // A script starts on Home, as the driver's gallery commands expect; `start` launches from the splash.
    if (!args.script.empty()) {
        tree.LoadSceneNow(static_cast<int>(Scenes::Home));
        // Returns before the code below, so the demo, image, screenshot, frame-limit and
        // test-status arguments are not consulted in a script run.
        return RunScript(engine, args.script);
    }

    // The first match decides: a demo wins over an image, and with neither the run starts on the
    // splash.
    if (args.demo == "ui") {
        BuildUiDemoScene(tree);
    } else if (args.demo == "sprite") {
        BuildSpriteDemoScene(tree);
    } else if (!args.image.empty()) {
        // A player's own picture opens directly; no catalogue is needed for it.
        tree.LoadSceneNow(static_cast<int>(Scenes::Home));
        auto difficulty = static_cast<Difficulty>(args.difficulty);
        // Home is loaded first, so the picture opens over a running scene. If it cannot be opened
        // the run ends with 1 instead of staying on Home.
        if (auto opened = PuzzleLauncher::OpenImage(tree, args.image, difficulty, args.rotation);
            !opened.ok()) {
            std::cerr << "pieceful: " << opened.error() << '\n';
            return 1;
        }
    } else {
        tree.LoadSceneNow(static_cast<int>(Scenes::Splash));
    }

    // ScreenshotAndQuit writes its result through a pointer to this while the loop runs, so it
    // must outlive Run(). Without a screenshot it stays 0.
    int status = 0;
    GameObject* control = tree.CreateObject("RunControl");
    // The object must survive scene changes, or the components on it would end with the first
    // scene.
    tree.DontDestroyOnLoad(control);
    if (!args.screenshot.empty()) control->AddComponent<ScreenshotAndQuit>(args.screenshot, &status);
    if (args.frames) control->AddComponent<QuitAfterFrames>(*args.frames);
    if (args.testStatus) control->AddComponent<TestStatusWriter>();
    if (args.headless && !args.frames && args.screenshot.empty())
        engine.GetLog().Line("Running headless until quit; --frames N stops after N frames");
    engine.Run();
    return status;
}

}  // namespace pf
