/*
 * Follows a puzzle picture's pixels through being dropped, read back from disk and, when the file
 * has gone, reported as lost. The fixture writes a PNG into a temporary folder and opens it as a
 * 12-tile puzzle. The tests then show the preview, load the main scene again or take a screenshot,
 * some of them after deleting the file. Deleting it is enough to provoke the failures because the
 * pixels have already left memory. The log is emptied after opening, so the problems a test reads
 * come from its own steps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/tile.h"
#include "platform/picture_codec.h"
#include "platform/ui/image.h"
#include "play/main_screen_fixture.h"
#include "play/puzzle_launcher.h"

namespace pf {
namespace {

using test::MainScreen;

// The puzzle's whole picture is let go once its tiles are cut and read again from its file when
// it shows (here the preview) or when the puzzle is played again.
class PictureRemake : public ::testing::Test, protected MainScreen {
protected:
    PictureRemake() {
        std::filesystem::create_directories(dir);
        const auto png = PictureCodec::EncodePng(Picture2000()->Pixels());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before OpenFile reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.value().data()),
                   static_cast<std::streamsize>(png.value().size()));
    }
    // Takes the screenshot along with the picture, since both lie in this folder, and works just
    // as well when a test has already deleted the picture.
    ~PictureRemake() override { std::filesystem::remove_all(dir); }

    // A failed ASSERT here returns only from this helper; the calling test carries on with its
    // next line.
    void OpenFile() {
        ASSERT_TRUE(
            PuzzleLauncher::OpenImage(engine.Tree(), file.string(), Difficulty::Puzzle12, false).ok());
        Seconds(1.5f);
        ASSERT_NE(Controller(), nullptr);
        engine.GetLog().TakeProblems();
    }
    // The screenshot's pixel under the centre of an object, as R, G, B.
    std::array<int, 3> PixelAt(const GameObject* object) {
        const auto shot = dir / "shot.png";
        // Taking the screenshot is also what makes the screen draw, so some tests call this helper
        // for that alone and ignore the colour.
        EXPECT_TRUE(engine.Screenshot(shot.string()));
        auto frame = PictureCodec::DecodeFile(shot);
        // -1 lies outside the tolerance of the colour checks, so an unreadable screenshot cannot
        // pass for a match.
        if (!frame) return {-1, -1, -1};
        const Vec2 at = Screen(object);
        // Screen y counts up from the bottom and picture rows count down from the top, so in a
        // picture 1080 high y = 0 reads row 1079. A pixel takes four bytes.
        const std::uint8_t* p = frame.value().Row(frame.value().Height() - 1 - static_cast<int>(at.y)) +
                                static_cast<int>(at.x) * 4;
        return {p[0], p[1], p[2]};
    }
    // Taking the problems also empties the log, so a test that checks for several texts keeps the
    // result in a string.
    std::string Problems() {
        std::string out;
        for (const auto& e : engine.GetLog().TakeProblems()) out += e.text + "\n";
        return out;
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    // This member must stay above file, which is built from it.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pf_remake_" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "garden.png";
};

TEST_F(PictureRemake, ThePreviewShowsThePictureReadAgainAfterTheTilesWereCut) {
    OpenFile();
    const auto& whole = Controller()->completeSprite->texture;
    EXPECT_TRUE(whole->Pixels().Empty()) << "let go once the tiles are cut";
    Click(FindButton("preview"));
    GameObject* preview = Controller()->refs.largePreview->Owner();
    ASSERT_TRUE(preview->ActiveSelf());
    // The gradient's middle: red and green half way, blue 128.
    const auto rgb = PixelAt(preview);
    EXPECT_NEAR(rgb[0], 128, 6);
    EXPECT_NEAR(rgb[1], 128, 6);
    EXPECT_NEAR(rgb[2], 128, 6);
    EXPECT_EQ(Problems(), "");
    EXPECT_TRUE(whole->Pixels().Empty()) << "let go again once drawn";
}

TEST_F(PictureRemake, PlayedAgainTheTilesAreCutFromThePictureReadAgain) {
    OpenFile();
    // Loads the scene directly instead of going through PuzzleLauncher, so the picture has to come
    // from what Prefs::CurrentImage still holds.
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
    Frames(3);
    EXPECT_EQ(Problems(), "");
    EXPECT_EQ(TrayTiles().size(), 12u);
    // Compares pointers: the replay must refill the same texture object, not make a second one
    // with equal pixels.
    EXPECT_EQ(Controller()->completeSprite->texture, Prefs::CurrentImage.picture) << "the same picture";
}

TEST_F(PictureRemake, AFileGoneBeforeAReplaySaysSoAndAPlainPictureStandsIn) {
    OpenFile();
    std::filesystem::remove(file);
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
    Frames(3);
    const std::string problems = Problems();
    EXPECT_NE(problems.find("The puzzle's picture cannot be read again (cannot read "), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("a plain one stands in"), std::string::npos) << problems;
    EXPECT_EQ(TrayTiles().size(), 12u);
    EXPECT_FALSE(Controller()->completeSprite->texture->Pixels().Empty()) << "the plain picture is kept";
}

TEST_F(PictureRemake, AFileGoneBeforeThePreviewSaysSoAndThePreviewStaysEmpty) {
    OpenFile();
    std::filesystem::remove(file);
    Click(FindButton("preview"));
    GameObject* preview = Controller()->refs.largePreview->Owner();
    // Called only to force the drawing that needs the missing pixels; the colour does not matter.
    PixelAt(preview);
    const std::string problems = Problems();
    EXPECT_NE(problems.find("its pixels cannot be made again: cannot read "), std::string::npos) << problems;
}

// Without a window nothing is drawn unless a screenshot asks: the tile pages are laid out at
// once and cut only when first drawn.
class TilesCutWhenDrawn : public PictureRemake {
protected:
    // Needs an open puzzle with at least one tile in the tray, because front() on an empty list is
    // undefined.
    const std::shared_ptr<Texture>& TrayPage() {
        Tile* tile = TrayTiles().front();
        return tile->Owner()
            ->FindChild("Image")
            ->FindChild("Picture")
            ->GetComponent<Image>()
            ->GetSprite()
            ->texture;
    }
};

TEST_F(TilesCutWhenDrawn, ATrayTileShowsItsCutPictureInAScreenshot) {
    OpenFile();
    EXPECT_TRUE(TrayPage()->Pixels().Empty()) << "not cut yet";
    // The gradient's blue is 128 everywhere; the tray behind the tile is not.
    const auto rgb = PixelAt(TrayTiles().front()->Owner());
    // Only blue is compared, since red and green depend on which part of the picture this tile was
    // cut from.
    EXPECT_NEAR(rgb[2], 128, 6);
    EXPECT_EQ(Problems(), "");
    EXPECT_TRUE(TrayPage()->Pixels().Empty()) << "let go again once drawn";
}

TEST_F(TilesCutWhenDrawn, APictureFileGoneBeforeTheFirstDrawingSaysSo) {
    OpenFile();
    std::filesystem::remove(file);
    PixelAt(TrayTiles().front()->Owner());
    const std::string problems = Problems();
    // The two halves come from different layers: the texture says it cannot refill itself, and the
    // reason after the colon is the puzzle's own failure to read its file.
    EXPECT_NE(problems.find("its pixels cannot be made again: the puzzle's picture cannot be read again"),
              std::string::npos)
        << problems;
}

}  // namespace
}  // namespace pf
