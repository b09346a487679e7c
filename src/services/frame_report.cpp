/*
 * Turns the kept telemetry files into a text summary. Build parses each file, checks that its
 * histograms use the current bucket bounds, and merges them into one histogram per scene slot.
 * Percentiles are taken only after merging, since those of separate files cannot be combined into
 * the overall one. Files and histograms that do not fit are named at the end instead of stopping
 * the report.
 */
#include "services/frame_report.h"

#include <array>
#include <cstdio>

#include "platform/data_dir.h"
#include "services/frame_histogram.h"
#include "services/frame_telemetry.pb.h"
#include "services/frame_tuner.h"
#include "state/scenes.h"

namespace pf {

namespace telemetry = pieceful::telemetry;

namespace {

std::string Ms(float ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms));
    return text;
}

// The stored scenes count from 1, after "invalid", in the order of the scene list.
const char* TelemetrySceneName(int scene) {
    // The range is checked before the cast to Scenes, so slot 0 and unknown numbers read as
    // "other".
    const bool known =
        scene >= telemetry::SCENE_ASSETS_SCENESSPLASH && scene <= telemetry::SCENE_ASSETS_SCENESMAIN;
    return known ? SceneName(static_cast<Scenes>(scene - telemetry::SCENE_ASSETS_SCENESSPLASH)) : "other";
}

// Counts stored under other bounds than ours cannot be summed with them.
bool SameBuckets(const telemetry::FrameHistogram& h) {
    // There is one count more than there are bounds, 37 against 36, for the frames past the last
    // bound. The sizes are compared first so that the loop below stays inside the message's list.
    if (h.bucket_upper_ms_size() != static_cast<int>(FrameHistogram::UpperMs.size()) ||
        h.counts_size() != static_cast<int>(FrameHistogram::BucketCount))
        return false;
    for (std::size_t i = 0; i < FrameHistogram::UpperMs.size(); ++i)
        if (h.bucket_upper_ms(static_cast<int>(i)) != FrameHistogram::UpperMs[i]) return false;
    return true;
}

}  // namespace

std::string FrameReport::Build(const DataDir& dataDir) {
    const auto files = FrameTuner::Files(dataDir);
    const std::string folder = (dataDir.Root() / FrameTuner::Folder).string();
    if (files.empty()) return "frame report: no frame times kept in " + folder + " yet\n";

    std::array<FrameHistogram, FrameTuner::SceneSlots> scenes;
    std::string out;
    std::size_t read = 0;
    for (const auto& file : files) {
        auto bytes = dataDir.ReadBytes(std::string(FrameTuner::Folder) + "/" + file);
        telemetry::TelemetryUpload upload;
        if (!bytes.ok() ||
            !upload.ParseFromArray(bytes.value().data(), static_cast<int>(bytes.value().size()))) {
            out += "skipped " + file + ": not a frame report\n";
            continue;
        }
        // Counts parsed files, even one whose histograms are all skipped below.
        ++read;
        for (const auto& h : upload.histograms()) {
            if (!SameBuckets(h)) {
                out += "skipped a histogram of " + file + ": other bucket bounds\n";
                continue;
            }
            std::array<std::uint32_t, FrameHistogram::BucketCount> counts{};
            for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = h.counts(static_cast<int>(i));
            FrameHistogram one;
            one.Set(counts, h.max_ms());
            const int scene = h.annotation().scene();
            // A scene number outside the slots is summed into slot 0, so the frames of a scene 7
            // show up under "other" and are not lost.
            scenes[scene >= 0 && scene < static_cast<int>(scenes.size()) ? static_cast<std::size_t>(scene)
                                                                         : 0]
                .Merge(one);
        }
    }
    std::string head = "frame report: " + std::to_string(read) + " of " + std::to_string(files.size()) +
                       " files in " + folder + "\n";
    for (std::size_t scene = 1; scene <= scenes.size(); ++scene) {
        // With four slots the order is 1, 2, 3, 0.
        const FrameHistogram& h = scenes[scene % scenes.size()];  // the named scenes first, "other" last
        if (h.Frames() == 0) continue;
        head += std::string("scene ") + TelemetrySceneName(static_cast<int>(scene % scenes.size())) +
                " frames " + std::to_string(h.Frames()) + " p50 " + Ms(h.Percentile(0.5)) + " ms p90 " +
                Ms(h.Percentile(0.9)) + " ms p99 " + Ms(h.Percentile(0.99)) + " ms max " + Ms(h.MaxMs()) +
                " ms\n";
    }
    return head + out;
}

}  // namespace pf
