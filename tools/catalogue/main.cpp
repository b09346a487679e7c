// Builds the demo catalogue: every photo of the plan as a 2000 × 1440 picture and a 400 × 288
// icon under <out>/<Pack>_<Order>/, the credits, and the catalogue document at
// <out>/puzzle/icons/v4, where a catalogue server answers. With the base address "../.." the
// document points at its own folder, so the folder works through file:// and through any static
// web server alike.
//   pf_catalogue_gen PLAN SOURCE_ROOT OUT_DIR BASE_URL
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "art_painter.h"
#include "image_io.h"
#include "picture_fitter.h"

namespace {

// Both sizes have the ratio 25:18, so the icon is the picture scaled by exactly 0.2 and the second
// Cover call crops nothing.
constexpr int ImageWidth = 2000, ImageHeight = 1440;
constexpr int IconWidth = 400, IconHeight = 288;

// One unit of work for a worker thread. It holds its own copy of the plan entry, so workers share
// no JSON value.
struct Job {
    std::string folder;
    nlohmann::json photo;
};

// Runs on several threads at once and touches only its job and that job's two output files. It
// returns false when the source cannot be read, the style is unknown or a write fails.
bool MakePhoto(const Job& job, const std::string& sourceRoot) {
    const nlohmann::json& p = job.photo;
    pf::Image picture;
    // A source path takes precedence over generated art. Without one, the entry must have both
    // "art" and "seed", because at() throws on a missing key.
    if (p.contains("source")) {
        const pf::Image source = pf::ImageIo::Read(sourceRoot + "/" + p.at("source").get<std::string>());
        if (source.Empty()) return false;
        picture = pf::PictureFitter::Cover(source, ImageWidth, ImageHeight);
    } else {
        picture = pf::ArtPainter::Paint(p.at("art"), p.value("variant", ""),
                                        p.at("seed").get<std::uint32_t>(), ImageWidth, ImageHeight);
        if (picture.Empty()) {
            std::fprintf(stderr, "unknown art style for %s\n", p.at("name").get<std::string>().c_str());
            return false;
        }
    }
    const pf::Image icon = pf::PictureFitter::Cover(picture, IconWidth, IconHeight);
    const std::string name = p.at("name");
    // The && stops at the first failure, so no icon is written when the picture could not be.
    return pf::ImageIo::WriteJpeg(job.folder + "/" + name + ".jpg", picture, 88) &&
           pf::ImageIo::WriteJpeg(job.folder + "/" + name + "_s.jpg", icon, 86);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PLAN SOURCE_ROOT OUT_DIR BASE_URL\n", argv[0]);
        return 2;
    }
    const std::string sourceRoot = argv[2], outDir = argv[3], baseUrl = argv[4];
    std::ifstream planFile(argv[1]);
    // With exceptions turned off, malformed text gives a discarded value, and so does a plan that
    // could not be opened, since its stream reads as empty.
    const nlohmann::json plan = nlohmann::json::parse(planFile, nullptr, false);
    if (plan.is_discarded()) {
        std::fprintf(stderr, "cannot parse %s\n", argv[1]);
        return 1;
    }

    nlohmann::json packs = nlohmann::json::array();
    // Jobs are only collected here, while the catalogue entries and credits are built in plan
    // order. The document therefore does not depend on which worker finishes first.
    std::vector<Job> jobs;
    std::string credits =
        "# Demo pictures\n\nPictures of the demo catalogue, made at build time by `pf_catalogue_gen`.\n"
        "Photographs come from the Debian package mate-backgrounds (/usr/share/backgrounds/mate),\n"
        "cropped to 2000 × 1440; see /usr/share/doc/mate-backgrounds/copyright. Generated art is\n"
        "the project's own and shares the project's licence.\n\n"
        "| pack | picture | source | author | licence |\n|---|---|---|---|---|\n";
    for (const auto& pack : plan.at("packs")) {
        const std::string name = pack.at("name");
        const int order = pack.at("order");
        const std::string folder = outDir + "/" + name + "_" + std::to_string(order);
        // The folders must exist before the workers start, because opening a file for writing does
        // not create its directory.
        std::filesystem::create_directories(folder);
        nlohmann::json photos = nlohmann::json::array();
        for (const auto& p : pack.at("photos")) {
            const std::string id = p.at("name");
            // These two names must match the ones MakePhoto writes, or the catalogue would point
            // at files that do not exist.
            nlohmann::json entry = {{"ic", id + "_s.jpg"}, {"im", id + ".jpg"}};
            // Optional keys are left out when they do not apply: "hidden": false gives the same
            // entry as no "hidden" at all.
            if (p.value("hidden", false)) entry["h"] = true;
            if (p.contains("order")) entry["o"] = p.at("order");
            photos.push_back(entry);
            jobs.push_back({folder, p});
            const bool photo = p.contains("source");
            credits += "| " + name + " | " + id + ".jpg | " +
                       (photo ? "mate-backgrounds: " + p.at("source").get<std::string>()
                              : "generated (" + p.at("art").get<std::string>() + ")") +
                       " | " + p.value("author", std::string("Pieceful")) + " | " +
                       p.value("licence", std::string("project licence")) + " |\n";
        }
        packs.push_back({{"n", name}, {"o", order}, {"p", photos}});
    }

    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the number is unknown, so at least two workers are
    // started.
    const unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker only. With 3 jobs and 2 workers,
            // indices 0, 1 and 2 are handed out once each, and 3 and 4 end the two loops.
            for (size_t i = next++; i < jobs.size(); i = next++)
                if (!MakePhoto(jobs[i], sourceRoot)) ok = false;
        });
    // The workers hold references to local variables, so they must end before those go away.
    // Joining also makes the final value of ok known.
    for (std::thread& w : workers) w.join();
    // One failed photo does not stop the others, but it ends the run here, before the credits and
    // the document are written.
    if (!ok) return 1;

    std::ofstream(outDir + "/CREDITS.md") << credits;
    // Written last: the build treats this file as the sign that the folder is complete.
    std::filesystem::create_directories(outDir + "/puzzle/icons");
    std::ofstream out(outDir + "/puzzle/icons/v4");
    out << nlohmann::json{{"u", baseUrl}, {"p", packs}}.dump(1) << '\n';
    return out ? 0 : 1;
}
