#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/script_driver.h"
#include "platform/engine.h"
#include "platform/pref_store.h"
#include "services/test_context.h"
#include "shell/shell_board_events.h"
#include "state/prefs.h"

namespace pf::test {

// What one run of the driver printed and returned.
struct DriverRun {
    int status = -1;
    std::string out;
    std::string err;
    // The lines of out that start with prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
};

// A headless engine at 1/60 s a frame with a fresh in-memory preference store, and the driver.
class DriverFixture {
public:
    explicit DriverFixture(bool draw = false) : DriverFixture(Options(draw)) {}
    explicit DriverFixture(EngineOptions options) : engine(options), store(PrefStore::InMemory()) {
        context->boardEvents = &boardEvents;
    }

    static EngineOptions Options(bool draw) { return EngineOptions::HeadlessFixedStep(draw); }

    // One driver over the whole script, as `--script FILE` runs it.
    DriverRun Run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        DriverRun run;
        run.status = RunScriptDriver(engine, in, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    Engine engine;
    std::unique_ptr<PrefStore> store;
    ShellBoardEvents boardEvents;
    TestContext context{*store, &engine};
};

}  // namespace pf::test
