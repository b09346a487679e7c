/*
 * Checks the driver's simulated pointer by what a component in the running game reads from the
 * input. The pointer steps the engine through the frame helper, and a probe in the scene records
 * one entry per update. The tests then compare the number of entries, their flags, positions and
 * times. Clearing the record between actions lets a test count the frames of one action alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driver/driver_frames.h"
#include "driver/driver_pointer.h"
#include "driver_test_support.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace pf::test {
namespace {

// What the game saw of the pointer, frame by frame.
struct Seen {
    bool down, held, up;
    Vec2 position;
    double time;
};

class PointerProbe : public Component {
public:
    std::vector<Seen> frames;

protected:
    void Update() override {
        const Input& in = GetEngine().GetInput();
        frames.push_back({in.GetPointerDown(), in.GetPointer(), in.GetPointerUp(), in.PointerPosition(),
                          GetEngine().GetTime().GameTime()});
    }
};

class DriverPointerTest : public ::testing::Test {
protected:
    // Each member is built on the one before it, the frame helper on the fixture's engine and the
    // pointer on the helper, so their declaration order must stay.
    DriverPointerTest() : frames(f.engine), pointer(frames) {
        probe = f.engine.Tree().CreateObject("Probe")->AddComponent<PointerProbe>();
    }
    // Takes the flag as a pointer to member, so one loop counts frames with down, held or up set.
    int Count(bool Seen::*flag) const {
        int n = 0;
        for (const Seen& s : probe->frames) n += s.*flag ? 1 : 0;
        return n;
    }

    DriverFixture f;
    DriverFrames frames;
    DriverPointer pointer;
    PointerProbe* probe = nullptr;
};

TEST_F(DriverPointerTest, APressHoversFirstThenGoesDownOnItsOwnFrame) {
    pointer.Press({100, 200});
    ASSERT_EQ(probe->frames.size(), 2u);
    EXPECT_FALSE(probe->frames[0].down);
    EXPECT_FALSE(probe->frames[0].held);
    EXPECT_EQ(probe->frames[0].position, (Vec2{100, 200}));
    EXPECT_TRUE(probe->frames[1].down);
    EXPECT_TRUE(pointer.IsDown());
    // Pressing again where it is takes no hover frame.
    pointer.Release();
    // Drops the release's frames too, so what follows counts the second press alone.
    probe->frames.clear();
    pointer.Press({100, 200});
    ASSERT_EQ(probe->frames.size(), 1u);
    EXPECT_TRUE(probe->frames[0].down);
}

TEST_F(DriverPointerTest, MovesAreEvenFramesAndEndExactly) {
    pointer.Press({0, 0});
    probe->frames.clear();
    pointer.MoveTo({90, -30}, 3);
    ASSERT_EQ(probe->frames.size(), 3u);
    const Vec2 expected[] = {{30, -10}, {60, -20}, {90, -30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(probe->frames[static_cast<std::size_t>(i)].position.x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(probe->frames[static_cast<std::size_t>(i)].position.y, expected[i].y, 1e-4) << i;
        EXPECT_TRUE(probe->frames[static_cast<std::size_t>(i)].held);
    }
    // Off the window, as a captured mouse may go.
    pointer.MoveBy({-5000, 0}, 1);
    // Not clamped to the window: 90 - 5000 gives -4910, and y stays at -30.
    EXPECT_EQ(probe->frames.back().position, (Vec2{-4910, -30}));
    EXPECT_EQ(pointer.Position(), (Vec2{-4910, -30}));
}

TEST_F(DriverPointerTest, AClickIsDownAndUpTheGivenFramesApart) {
    pointer.Click({50, 60}, 6);
    EXPECT_EQ(Count(&Seen::down), 1);
    EXPECT_EQ(Count(&Seen::up), 1);
    double downAt = 0, upAt = 0;
    for (const Seen& s : probe->frames) {
        if (s.down) downAt = s.time;
        if (s.up) upAt = s.time;
        EXPECT_EQ(s.position, (Vec2{50, 60}));
    }
    // Six frames at 1/60 s each are 0.1 seconds.
    EXPECT_NEAR(upAt - downAt, 0.1, 1e-6);
    EXPECT_FALSE(pointer.IsDown());
}

TEST_F(DriverPointerTest, StepUntilGivesUpAfterItsLimit) {
    int calls = 0;
    // Half a second is 30 frames, far short of the 1000 calls the condition needs, so the limit
    // ends the wait.
    EXPECT_FALSE(frames.StepUntil([&] { return ++calls > 1000; }, 0.5f));
    EXPECT_EQ(probe->frames.size(), 30u);
    probe->frames.clear();
    // Here the condition holds after four frames, and stepping stops at once instead of using up
    // the ten seconds.
    EXPECT_TRUE(frames.StepUntil([&] { return probe->frames.size() == 4; }, 10));
    EXPECT_EQ(probe->frames.size(), 4u);
}

}  // namespace
}  // namespace pf::test
