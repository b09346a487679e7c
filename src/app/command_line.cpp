/*
 * Reads the arguments from left to right and stores each option in the CommandLine as it is met.
 * The first bad argument ends the parse with a message, and options stored before it stay in the
 * result. An option given twice keeps its last value.
 */
#include "app/command_line.h"

#include <cstdlib>

#include "platform/data_dir.h"

namespace pf {

namespace {
// The whole text must be a number: "12x" is refused because the conversion stops at the x, and
// empty text because it would otherwise read as 0. A value too large for long is clamped by strtol
// and then fails the range check.
std::optional<long> WholeNumber(const char* text, long min, long max) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || n < min || n > max) return std::nullopt;
    return n;
}
}  // namespace

std::optional<std::string> CommandLine::Parse(int argc, char** argv, CommandLine& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken even when it starts with dashes: "--script --headless" names a script called
        // "--headless".
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--rotation") {
            out.rotation = true;
        } else if (arg == "--test-status") {
            out.testStatus = true;
        } else if (arg == "--frame-report") {
            out.frameReport = true;
        } else if (arg == "--analytics-url" || arg == "--telemetry-url" || arg == "--ads-key" ||
                   arg == "--ecpm") {
            const char* v = value();
            if (!v) return arg + " needs a value";
            if (arg == "--analytics-url") {
                out.services.analyticsUrl = v;
            } else if (arg == "--telemetry-url") {
                out.services.telemetryUrl = v;
            } else if (arg == "--ads-key") {
                out.services.adsAppKey = v;  // checked when the adverts start, never echoed
            } else {
                char* end = nullptr;
                double ecpm = std::strtod(v, &end);
                // Written as !(ecpm >= 0) so that NaN is refused too, which a plain ecpm < 0 would
                // let through. The upper bound also turns infinity away.
                if (*v == '\0' || *end != '\0' || !(ecpm >= 0) || ecpm > 1e6)
                    return "--ecpm needs a number from 0, not " + std::string(v);
                out.services.predictedEcpm = ecpm;
            }
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--frames" || arg == "--demo" ||
                   arg == "--script" || arg == "--image" || arg == "--difficulty" || arg == "--frame-log" ||
                   arg == "--size") {
            const char* v = value();
            if (!v) return arg + " needs a value";
            if (arg == "--data-dir") {
                if (auto usable = DataDir::CheckGiven(v); !usable) return "--data-dir: " + usable.error();
                out.dataDir = v;
            } else if (arg == "--screenshot") {
                out.screenshot = v;
            } else if (arg == "--script") {
                out.script = v;
            } else if (arg == "--frame-log") {
                out.frameLog = v;
            } else if (arg == "--image") {
                out.image = v;
            } else if (arg == "--demo") {
                out.demo = v;
                if (out.demo != "ui" && out.demo != "sprite")
                    return "unknown demo " + out.demo + " (ui or sprite)";
            } else if (arg == "--size") {
                const std::string text = v;
                // Splits at the first x: "1280x720" gives 1280 and 720, while "800x600x2" leaves
                // "600x2" for the height, which WholeNumber refuses.
                const auto x = text.find('x');
                auto w = x == std::string::npos ? std::nullopt
                                                : WholeNumber(text.substr(0, x).c_str(), 200, 16384);
                auto h = x == std::string::npos ? std::nullopt
                                                : WholeNumber(text.substr(x + 1).c_str(), 200, 16384);
                if (!w || !h) return "--size needs WIDTHxHEIGHT, each 200 to 16384, not " + text;
                out.width = static_cast<int>(*w);
                out.height = static_cast<int>(*h);
            } else if (arg == "--frames") {
                auto n = WholeNumber(v, 0, 100000000);
                if (!n) return "--frames needs a count, not " + std::string(v);
                out.frames = static_cast<int>(*n);
            } else {
                // Only --difficulty is left here. An option added to the list above without a
                // branch of its own would be read as a difficulty.
                auto n = WholeNumber(v, 0, 4);
                if (!n) return "--difficulty needs 0 to 4, not " + std::string(v);
                out.difficulty = static_cast<int>(*n);
            }
        } else {
            return "unknown option " + arg;
        }
    }
    return std::nullopt;
}

}  // namespace pf
