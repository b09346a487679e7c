#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "services/service_settings.h"

namespace pf {

// What the game was asked to do on its command line. Every option is declared in one place
// (command_line.cpp), which --help prints with its default.
struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::string screenshot;
    std::optional<int> frames;
    std::string demo;                    // "ui" or "sprite"
    std::string script;                  // a file, or "-" for standard input
    std::string image;                   // open this picture directly as a puzzle
    std::vector<std::string> addPhotos;  // pictures and folders to add to My Photos at the start
    int difficulty = 1;                  // with image: the Difficulty value (0 to 4)
    bool rotation = false;
    std::string frameLog;      // one line per frame: its number and milliseconds of work
    bool testStatus = false;   // write test_status.json for tests that play through real input
    bool checkDamage = false;  // compare every frame drawn in part with its whole redraw
    bool frameReport = false;  // print the frame times kept in the data directory and exit
    ServiceSettings services;  // where analytics and telemetry go, the adverts' revenue figure
    bool help = false;
    int width = 1280;  // the window, or the headless frame, in pixels
    int height = 720;
    bool version = false;
    std::string settingsFile;  // empty: the default settings file, if there is one
    // Settings given as options, by settings key.
    std::map<std::string, std::string> settings;

    // Nothing on success, else what is wrong. defaults only fill in the help text.
    static std::optional<std::string> Parse(int argc, char** argv, CommandLine& out,
                                            const Settings& defaults = Settings());
    // Every option with what it means and its default.
    static std::string Help(const Settings& defaults);

    struct Resolved {
        Settings settings;
        std::vector<std::string> warnings;
    };
    // The defaults, overridden by the settings file (the one given, else the default one if it
    // exists), overridden by the settings given as options.
    Result<Resolved> ResolveSettings(const Settings& defaults) const;
};

}  // namespace pf
