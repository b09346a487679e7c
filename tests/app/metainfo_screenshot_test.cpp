// docs/screenshots/puzzle.png, the picture the AppStream metainfo shows, is what the README's
// command makes today. The command runs as written, from a folder where build/ is this build and
// docs/screenshots/ a fresh copy of the script's folder, so the committed picture stays as it is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/picture_codec.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Pixels count as changed past this difference in a channel (a few levels of scaling noise).
constexpr int kChannelTolerance = 16;
// Changed pixels allowed, as a share of the picture: a stale counter or advert is far more.
constexpr double kChangedShare = 0.001;

struct Difference {
    long changed = 0;
    long total = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    d.total = static_cast<long>(a.Width()) * a.Height();
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint8_t* pa = a.Row(y);
        const std::uint8_t* pb = b.Row(y);
        for (int x = 0; x < a.Width(); ++x) {
            for (int k = 0; k < 4; ++k) {
                if (std::abs(pa[x * 4 + k] - pb[x * 4 + k]) > kChannelTolerance) {
                    ++d.changed;
                    break;
                }
            }
        }
    }
    return d;
}

TEST(MetainfoScreenshot, TheCommittedPictureIsWhatTheReadmeCommandMakes) {
    const fs::path source = PIECEFUL_SOURCE_DIR;
    const fs::path work = fs::temp_directory_path() / ("pieceful_screenshot_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "docs/screenshots");
    fs::create_symlink(fs::path(PIECEFUL_TEST_BIN_DIR).parent_path(), work / "build");
    fs::copy_file(source / "docs/screenshots/puzzle.script", work / "docs/screenshots/puzzle.script");
    const std::string command = "cd '" + work.string() +
                                "' && build/bin/pieceful --headless --data-dir \"$(mktemp -d)\" --script "
                                "docs/screenshots/puzzle.script"
                                " > out.log 2>&1";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream log(work / "out.log");
    const std::string output{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    ASSERT_EQ(status, 0) << output;

    auto made = PictureCodec::DecodeFile(work / "docs/screenshots/puzzle.png");
    ASSERT_TRUE(made.ok()) << made.error() << "\n" << output;
    auto committed = PictureCodec::DecodeFile(source / "docs/screenshots/puzzle.png");
    ASSERT_TRUE(committed.ok()) << committed.error();
    ASSERT_EQ(made.value().Width(), committed.value().Width());
    ASSERT_EQ(made.value().Height(), committed.value().Height());
    const Difference d = Compare(made.value(), committed.value());
    EXPECT_LE(static_cast<double>(d.changed), kChangedShare * static_cast<double>(d.total))
        << d.changed << " of " << d.total << " pixels differ: regenerate docs/screenshots/puzzle.png with "
        << "the command in docs/screenshots/puzzle.script (the picture made is "
        << work / "docs/screenshots/puzzle.png"
        << ", kept)";
    if (!HasFailure()) fs::remove_all(work);
}

}  // namespace
}  // namespace pf
