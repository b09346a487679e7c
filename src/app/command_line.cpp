/*
 * Declares the game's options with CLI11 and turns the argument list into a CommandLine. Declare
 * is the single list of options, and both Parse and Help build a fresh parser from it, so the help
 * text cannot drift from what is accepted. Parse only records the settings options as text by key.
 * ResolveSettings is the later step that lays the settings file and then those texts over the
 * defaults.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_dir.h"
#include "platform/device.h"

namespace pf {

namespace {

// The whole text must be a number: "720p" stops at the p and is refused. Empty text needs its own
// test because strtol then stops at the terminator as if all were read. A number too big for long
// is clamped by strtol to the type's limit, which the callers' range of 200 to 16384 refuses.
std::optional<long> WholeNumber(const std::string& text, long min, long max) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < min || n > max) return std::nullopt;
    return n;
}

// picture_cache_mb becomes --picture-cache-mb. The declaration and the error messages of
// ResolveSettings share this, so a message names the option as it is typed.
std::string OptionName(const char* key) {
    std::string name = std::string("--") + key;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// A built-in default inside the game's resources is named for what it is: its path is the build
// tree's or one install's, and the man page made from the help must not carry either.
std::string ShownDefault(const std::string& value) {
    constexpr std::string_view file = "file://";
    if (value.rfind(file, 0) != 0) return value;
    return "(the bundled " + std::filesystem::path(value.substr(file.size())).filename().string() + ")";
}

// The callbacks keep a reference to out and run during the parse, so out must outlive app. The
// defaults serve only the help text and are never written to out.
void Declare(CLI::App& app, CommandLine& out, const Settings& defaults) {
    app.description("Pieceful, a jigsaw picture-puzzle game.");
    app.set_version_flag("--version", "pieceful " + Device::Version(), "print the version and exit");
    app.add_flag("--headless", out.headless, "no window and no sound device (1/60 s a frame)");
    app.add_option("--size", "window (or headless frame) size in pixels, each 200 to 16384")
        ->type_name("WxH")
        ->default_str("1280x720")
        ->each([&out](const std::string& text) {
            // Splits at the first x, so 1280x720 gives 1280 and 720, while 800x600x2 fails on its
            // second half, "600x2". Both halves are checked before either is stored, so a refused
            // size leaves width and height as they were. The exception thrown is a CLI11 parse
            // error, which Parse turns into its returned message.
            const auto x = text.find('x');
            auto w = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(0, x), 200, 16384);
            auto h = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(x + 1), 200, 16384);
            if (!w || !h)
                throw CLI::ValidationError("--size needs WIDTHxHEIGHT, each 200 to 16384, not " + text);
            out.width = static_cast<int>(*w);
            out.height = static_cast<int>(*h);
        });
    app.add_option("--data-dir", out.dataDir, "keep progress, settings, cache and log in DIR")
        ->type_name("DIR")
        ->default_str("$XDG_DATA_HOME/pieceful or ~/.local/share/pieceful")
        ->check([](const std::string& dir) {
            // CLI11 reads an empty text from a check as approval and anything else as the error
            // message.
            auto usable = DataDir::CheckGiven(dir);
            return usable ? std::string() : usable.error();
        });
    app.add_option("--screenshot", out.screenshot, "write a PNG of the first settled frame to PATH and exit")
        ->type_name("PATH");
    // The target is an optional, so leaving the option out stays distinct from --frames 0, which
    // the range allows.
    app.add_option("--frames", out.frames, "run N frames and exit")
        ->type_name("N")
        ->check(CLI::Range(0, 100000000));
    app.add_option("--demo", out.demo, "show a demo screen: ui (every widget) or sprite")
        ->type_name("NAME")
        ->check(CLI::IsMember({"ui", "sprite"}));
    app.add_option("--script", out.script, "play the script in FILE (- for standard input); see the README")
        ->type_name("FILE");
    app.add_option("--image", out.image, "open PATH as a puzzle instead of starting at the splash")
        ->type_name("PATH");
    // One --add-photo takes all the paths that follow it, at least one.
    app.add_option("--add-photo", out.addPhotos,
                   "add these pictures (PNG or JPEG) and the pictures of these folders to My Photos, as if "
                   "dropped onto the window")
        ->type_name("PATH")
        ->expected(1, -1);
    // The shown default is read from out at this point: a fresh CommandLine holds 1, which stands
    // for 35 tiles.
    app.add_option("--difficulty", out.difficulty, "with --image: 0 to 4 = 12, 35, 70, 140 or 280 tiles")
        ->type_name("N")
        ->check(CLI::Range(0, 4))
        ->capture_default_str();
    app.add_flag("--rotation", out.rotation, "with --image: rotation mode");
    app.add_option("--frame-log", out.frameLog,
                   "write each frame's number, milliseconds of work, whether it was drawn and its blended "
                   "and opaque areas (in windows) to FILE")
        ->type_name("FILE");
    app.add_flag(
        "--test-status", out.testStatus,
        "keep test_status.json in the data directory up to date, for tests that play through real input");
    app.add_flag(
        "--check-damage", out.checkDamage,
        "draw every frame drawn in part again whole and log an error where the two differ (slow; for "
        "tests)");
    app.add_flag(
        "--frame-report", out.frameReport,
        "print the frame-time percentiles per scene from the telemetry files in the data directory and exit");
    app.add_option("--analytics-url", out.services.analyticsUrl,
                   "collector of analytics events (JSON lines by POST); none keeps them local")
        ->type_name("URL")
        ->default_str("(none)");
    app.add_option("--telemetry-url", out.services.telemetryUrl,
                   "frame-time endpoint (a protocol-buffer message by POST); none writes files")
        ->type_name("URL")
        ->default_str("(none)");
    app.add_option("--ecpm", out.services.predictedEcpm,
                   "the revenue per thousand impressions the adverts report")
        ->type_name("NUMBER")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_option("--settings", out.settingsFile, "read the settings from FILE")
        ->type_name("FILE")
        ->default_str("$XDG_CONFIG_HOME/pieceful/settings.toml or ~/.config/pieceful/settings.toml");
    // Every settings entry gets its option, help text and check from the table, so a new entry
    // needs no line here.
    for (const Settings::Entry& e : Settings::Entries()) {
        // Copied into a string that the callbacks capture by value, as they run after this loop
        // has ended.
        const std::string key = e.key;
        auto* option = app.add_option_function<std::string>(
            OptionName(e.key), [&out, key](const std::string& v) { out.settings[key] = v; }, e.meaning);
        // The type name is only a label in the help; what is accepted is decided by the check
        // below.
        option->type_name(key.find("url") != std::string::npos || key == "catalogue_server" ? "URL"
                          : key == "picture_cache_mb"                                       ? "MB"
                                                                                            : "TEXT");
        // The advertising key is never shown, not even its default.
        const std::string& value = defaults.*e.field;
        // Secrecy is tested first, so a secret entry shows the same words whether or not it has a
        // value.
        option->default_str(e.secret ? "(built in)" : value.empty() ? "(none)" : ShownDefault(value));
        // Settings::Check gives a message or nothing; nothing becomes the empty text that CLI11
        // takes as valid.
        option->check([key](const std::string& v) { return Settings::Check(key, v).value_or(""); });
    }
}

}  // namespace

// Asking for help or the version counts as success: the result is empty and the matching flag in
// out is set, which the caller has to look at.
std::optional<std::string> CommandLine::Parse(int argc, char** argv, CommandLine& out,
                                              const Settings& defaults) {
    CLI::App app("", "pieceful");
    Declare(app, out, defaults);
    // A size may begin with a minus sign, which would read as an option: it is joined to its name.
    std::vector<std::string> words(argv, argv + argc);
    // Starts after the program name. A --size in last place has no word to join and is left for
    // CLI11 to judge. "--size -5x300" becomes "--size=-5x300", so it reaches the size check and
    // gets that message.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] != "--size") continue;
        if (words[i + 1].empty()) return "--size needs WIDTHxHEIGHT, each 200 to 16384, not an empty text";
        words[i] += "=" + words[i + 1];
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    // These pointers reach into the strings of words, so words must not change from here until the
    // parse is done.
    std::vector<char*> joined;
    for (std::string& w : words) joined.push_back(w.data());
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or they would be returned as errors.
        app.parse(static_cast<int>(joined.size()), joined.data());
    } catch (const CLI::CallForHelp&) {
        out.help = true;
    } catch (const CLI::CallForVersion&) {
        out.version = true;
    } catch (const CLI::ParseError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

Result<CommandLine::Resolved> CommandLine::ResolveSettings(const Settings& defaults) const {
    using R = Result<Resolved>;
    Resolved out{defaults, {}};
    const bool given = !settingsFile.empty();
    // An empty default path means there is no file to read, and the defaults go straight on to the
    // options.
    const std::filesystem::path file = given ? std::filesystem::path(settingsFile) : Settings::DefaultFile();
    if (!file.empty()) {
        auto read = out.settings.ReadFile(file, given);
        if (!read.ok()) return R::Error(read.error());
        out.warnings = std::move(read).value();
    }
    // This settings is the member map of option texts, not the Settings being built. It is applied
    // after the file so that options win: with 100 in the file and --picture-cache-mb 200, the
    // result is 200. The map runs in key order, and the first refused value ends the work.
    for (const auto& [key, value] : settings)
        if (auto set = out.settings.Set(key, value); !set.ok())
            return R::Error(OptionName(key.c_str()) + ": " + set.error());
    return R::Ok(std::move(out));
}

// Declare needs somewhere to bind its options, so a throwaway CommandLine is used. Being fresh, it
// also makes the captured defaults the built-in ones, whatever the real command line said.
std::string CommandLine::Help(const Settings& defaults) {
    CommandLine ignored;
    CLI::App app("", "pieceful");
    Declare(app, ignored, defaults);
    return app.help();
}

}  // namespace pf
