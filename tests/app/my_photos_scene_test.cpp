// My Photos in the real Home scene: a right-click offers Remove, and a photo added while its
// pack is shown comes into the grid at once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/driver_test_support.h"
#include "app/game_scenes.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_photo.h"
#include "driver/driver_puzzle_view.h"
#include "platform/input.h"
#include "platform/picture_codec.h"
#include "shell/dialog_controller.h"
#include "state/photo.h"
#include "support/temp_folder.h"

namespace pf::test {
namespace {

// Keeps everything the game saves under the test's temporary folder, which is also where the test
// looks for the stored photo files.
EngineOptions WithDataDir(const TempFolder& dir) {
    EngineOptions options = EngineOptions::HeadlessFixedStep();
    options.dataDir = (dir.Path() / "data").string();
    return options;
}

class MyPhotosScene : public ::testing::Test {
protected:
    MyPhotosScene() : driver(WithDataDir(folder)) {
        GameScenes::Register(driver.engine.Tree(), PIECEFUL_RESOURCE_DIR);
    }
    // Makes a 320 by 240 JPEG under the temporary folder and returns its path in quotes, ready to
    // be put in a script line. A name with a subfolder needs that folder made first, since the
    // stream creates only the file.
    std::string Write(const std::string& name, int blue) {
        Picture p(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                std::uint8_t* px = p.Row(y) + x * 4;
                // The cast wraps past 255, so column 300 gets red 44; rows end at 239 and fit. The
                // blue value is what sets one test picture apart from another.
                px[0] = static_cast<std::uint8_t>(x);
                px[1] = static_cast<std::uint8_t>(y);
                px[2] = static_cast<std::uint8_t>(blue);
                px[3] = 255;
            }
        const auto bytes = PictureCodec::EncodeJpeg(p, 90).value();
        const auto path = folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "\"" + path.string() + "\"";
    }
    // Finds the grid's active cell by the photo's full name, passing over empty slots and the "+"
    // cell. The result is null when there is no grid or no such cell.
    GalleryPhoto* Cell(const std::string& fullName) {
        auto* grid = driver.engine.Tree().FindObjectOfType<GalleryListGridController>();
        // With no grid the loop runs over an empty container; decltype doesn't evaluate its
        // operand, so the null pointer isn't followed there.
        for (auto& element : grid ? grid->ActiveElements : decltype(grid->ActiveElements){}) {
            GalleryPhoto* cell = element ? element->Item() : nullptr;
            if (cell && cell->Data() && !cell->IsAddCell() && cell->Data()->PhotoFullName() == fullName)
                return cell;
        }
        return nullptr;
    }
    void RightClick(const GameObject& object) {
        DriverPuzzleView view(driver.engine);
        auto at = view.UncoveredPoint(object);
        // A failed assertion here leaves only this helper; the calling test goes on to its next
        // line.
        ASSERT_TRUE(at);
        InputEvent click;
        click.kind = InputEvent::Kind::SecondaryClick;
        click.position = *at;
        driver.engine.GetInput().Inject(click);
        // The injected click is handled by the frames that follow, so they have to run before the
        // caller looks for a dialog.
        for (int i = 0; i < 30; ++i) driver.engine.Step();
    }

    // Declared before the driver because the driver's options are built from its path; it is also
    // destroyed after the driver.
    TempFolder folder{"pieceful_myphotos_scene"};
    DriverFixture driver;
};

TEST_F(MyPhotosScene, ARightClickOnAPhotoOffersRemoveAndNoKeepsIt) {
    // Tapping the first photo brings up its dialog, and closing that leaves the pack shown in the
    // grid for the second photo to arrive in.
    DriverRun setup = driver.Run("start\nclick consent-accept\nadd-photo " + Write("old.jpg", 20) +
                                 "\ntap-photo \"My Photos\" p1_s.jpg\nclick dialog-close\n");
    ASSERT_EQ(setup.status, 0) << setup.err;
    DriverRun added = driver.Run("add-photo " + Write("new.jpg", 200) + "\n");
    ASSERT_EQ(added.status, 0) << added.err;
    // Stored names come from a running number and not from the source file: new.jpg, added second,
    // becomes p2.
    ASSERT_EQ(added.Lines("added "), (std::vector<std::string>{"added \"My Photos_p2_s.jpg\" p2_s.jpg"}));
    GalleryPhoto* cell = Cell("My Photos_p2_s.jpg");
    ASSERT_NE(cell, nullptr) << "added while the pack is shown, its cell is there at once";
    EXPECT_EQ(cell->Showing(), GalleryPhoto::Shows::Icon);

    RightClick(*cell->button->Owner());
    DialogController* dialogs = DialogController::instance.Get();
    ASSERT_TRUE(dialogs && dialogs->IsDialogShowing(DialogType::YesNo));
    DriverRun no = driver.Run("click no\n");
    ASSERT_EQ(no.status, 0) << no.err;
    // Both photos are still there after No.
    EXPECT_EQ(GalleryData::instance->OwnPhotos()->Entries().size(), 2u);

    // The "+" cell offers nothing to remove.
    auto* grid = driver.engine.Tree().FindObjectOfType<GalleryListGridController>();
    ASSERT_TRUE(grid && !grid->ActiveElements.empty());
    GalleryPhoto* plus = grid->ActiveElements.front()->Item();
    ASSERT_TRUE(plus->IsAddCell());
    RightClick(*plus->button->Owner());
    EXPECT_FALSE(dialogs->IsDialogShowing(DialogType::YesNo));

    RightClick(*Cell("My Photos_p2_s.jpg")->button->Owner());
    DriverRun yes = driver.Run("click yes\ndump gallery\n");
    ASSERT_EQ(yes.status, 0) << yes.err;
    ASSERT_EQ(GalleryData::instance->OwnPhotos()->Entries().size(), 1u);
    // The photo that stays keeps its number: p1 moves neither to another name nor to another cell.
    EXPECT_EQ(yes.Lines("cell "),
              (std::vector<std::string>{"cell 0 + shows add done 0",
                                        "cell 1 \"My Photos_p1_s.jpg\" shows icon done 0"}));
    // Yes takes away the stored picture file too, not just the entry and its cell.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data" / "photos" / "p2.jpg"));
}

TEST_F(MyPhotosScene, AFolderIsAddedOnePictureAFrameSoTheWindowGoesOnDrawing) {
    DriverRun setup = driver.Run("start\nclick consent-accept\n");
    ASSERT_EQ(setup.status, 0) << setup.err;
    // Must exist before the pictures are written into it.
    std::filesystem::create_directories(folder.Path() / "album");
    for (int i = 0; i < 3; ++i) Write("album/" + std::to_string(i) + ".jpg", 40 * i);
    InputEvent drop;
    drop.kind = InputEvent::Kind::Drop;
    drop.path = (folder.Path() / "album").string();
    driver.engine.GetInput().Inject(drop);
    const MyPhotos& photos = *GalleryData::instance->OwnPhotos();
    std::vector<std::size_t> counts;
    for (int frame = 0; frame < 6; ++frame) {
        driver.engine.Step();
        counts.push_back(photos.Entries().size());
    }
    // The frame that takes the drop already adds the first picture, the next two add one each, and
    // the count then stays at 3.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3, 3, 3}));
    EXPECT_FALSE(GalleryData::instance->Adding());
}

}  // namespace
}  // namespace pf::test
