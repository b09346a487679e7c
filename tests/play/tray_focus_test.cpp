#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/focus_system.h"
#include "play/main_screen_fixture.h"
#include "play/tray_focus.h"

namespace pf {
namespace {

class TrayFocusRing : public ::testing::TestWithParam<Difficulty>, protected test::MainScreen {};

std::string SizeName(const ::testing::TestParamInfo<Difficulty>& size) {
    return DifficultyExtension::GetName(size.param);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrayFocusRing,
                         ::testing::Values(Difficulty::Puzzle12, Difficulty::Puzzle70, Difficulty::Puzzle280),
                         SizeName);

// The ring round a focused tray tile marks its whole place in the tray at every size, not the
// tile's own rectangle, which the tray's tile scale shrinks to a dot at 12 tiles.
TEST_P(TrayFocusRing, MarksTheTilesWholePlaceInTheTray) {
    Open(GetParam());
    auto* tray = engine.Tree().FindObjectsOfType<TrayFocus>().at(0);
    FocusSystem::Find(engine.Tree())->Focus(tray);
    Frames(2);
    const auto tiles = TrayTiles();
    ASSERT_GE(tiles.size(), 2u);
    const float spacing = std::fabs(tiles[1]->Owner()->Position().y - tiles[0]->Owner()->Position().y);
    const Rect ring = tray->FocusRect();
    EXPECT_GT(ring.height, 0.8f * spacing);
    EXPECT_LE(ring.height, 1.05f * spacing);
    EXPECT_GT(ring.width, 0.8f * spacing);
}

}  // namespace
}  // namespace pf
