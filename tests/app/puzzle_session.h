#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "app/game_services.h"
#include "board/board_events.h"
#include "driver/script_driver.h"
#include "platform/engine.h"
#include "platform/pref_store.h"
#include "shell/shell_board_events.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf::test {

inline const std::string ResourceDir = PIECEFUL_RESOURCE_DIR;
// A 2000 × 1440 demo photo.
inline const std::string DemoPhoto = ResourceDir + "/catalogue/Patterns_20/bokeh_lights.jpg";

struct ScriptRun {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
};

// One run of the game with its real scenes, headless at 1/60 s a frame, starting on Home. The
// preference store may be shared with a later session, as a data directory is between runs.
class PuzzleSession {
public:
    explicit PuzzleSession(
        std::shared_ptr<PrefStore> sharedStore = std::shared_ptr<PrefStore>(PrefStore::InMemory()))
        : engine(Options()), store(std::move(sharedStore)) {
        GameScenes::Register(engine.Tree(), ResourceDir);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        engine.Step();
    }

    static EngineOptions Options() { return EngineOptions::HeadlessFixedStep(); }

    ScriptRun Run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        ScriptRun run;
        run.status = RunScriptDriver(engine, in, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    Engine engine;
    std::shared_ptr<PrefStore> store;
    GameServices services{engine, *store, {}};
};

// "tray 3 [5] 7" → the indices, and which are hidden.
struct TrayLine {
    std::vector<int> tiles;
    std::vector<bool> hidden;
};
inline TrayLine ParseTray(const std::string& line) {
    TrayLine t;
    std::istringstream in(line);
    std::string word;
    in >> word;  // "tray"
    while (in >> word) {
        const bool h = word.front() == '[';
        t.tiles.push_back(std::stoi(h ? word.substr(1, word.size() - 2) : word));
        t.hidden.push_back(h);
    }
    return t;
}

// "tile I cell X Y home X Y turns K piece P fixed F"
struct BoardTile {
    int cellX = 0, cellY = 0, homeX = 0, homeY = 0, turns = 0, piece = -1, fixed = 0;
};
inline std::map<int, BoardTile> ParseBoard(const std::vector<std::string>& lines) {
    std::map<int, BoardTile> board;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string w;
        int index = 0;
        BoardTile b;
        in >> w >> index >> w >> b.cellX >> b.cellY >> w >> b.homeX >> b.homeY >> w >> b.turns >> w >>
            b.piece >> w >> b.fixed;
        board[index] = b;
    }
    return board;
}

}  // namespace pf::test
