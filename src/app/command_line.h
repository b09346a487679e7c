#pragma once

#include <optional>
#include <string>

#include "services/service_settings.h"

namespace pf {

// What the game was asked to do on its command line.
struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::string screenshot;
    std::optional<int> frames;
    std::string demo;    // "ui" or "sprite"
    std::string script;  // a file, or "-" for standard input
    std::string image;   // open this picture directly as a puzzle
    int difficulty = 1;  // with image: the Difficulty value (0 to 4)
    bool rotation = false;
    std::string frameLog;     // one line per frame: its number and milliseconds of work
    bool testStatus = false;  // write test_status.json for tests that play through real input
    bool help = false;
    bool frameReport = false;  // print the frame times kept in the data directory and exit
    ServiceSettings services;
    int width = 1280;  // the window, or the headless frame, in pixels
    int height = 720;

    static constexpr const char* Usage =
        "usage: pieceful [--headless] [--size WxH] [--data-dir DIR] [--screenshot PATH] [--frames N]\n"
        "                [--demo ui|sprite] [--script FILE] [--image PATH [--difficulty N] [--rotation]]\n"
        "                [--analytics-url URL] [--telemetry-url URL] [--ads-key KEY] [--ecpm X]\n"
        "                [--frame-report] [--frame-log FILE] [--test-status]\n"
        "  --headless         no window and no sound device (1/60 s a frame)\n"
        "  --size WxH         window (or headless frame) size in pixels, default 1280x720\n"
        "  --data-dir DIR     keep progress, settings, cache and log in DIR\n"
        "  --screenshot PATH  write a PNG of the first settled frame to PATH and exit\n"
        "  --frames N         run N frames and exit\n"
        "  --demo NAME        show a demo screen: ui (every widget) or sprite\n"
        "  --script FILE      play the script in FILE (- for standard input); see the README\n"
        "  --image PATH       open PATH as a puzzle; --difficulty 0-4 (12 to 280 tiles, default 1 = 35),\n"
        "                     --rotation for rotation mode\n"
        "  --analytics-url URL  upload analytics events to this collector (default: keep them local)\n"
        "  --telemetry-url URL  upload frame-time reports here (default: keep them in the data directory)\n"
        "  --ads-key KEY        the advertising application key (48 lowercase hexadecimal characters)\n"
        "  --ecpm X             the revenue per thousand impressions the house adverts report\n"
        "  --frame-report       print the frame times kept in the data directory per scene and exit\n"
        "  --frame-log FILE   write each frame's number, milliseconds of work, whether it was\n"
        "                     drawn and its blended and opaque areas (in windows) to FILE\n"
        "  --test-status      keep test_status.json in the data directory up to date, for tests\n"
        "                     that play through real input\n";

    // Nothing on success, else what is wrong.
    static std::optional<std::string> Parse(int argc, char** argv, CommandLine& out);
};

}  // namespace pf
