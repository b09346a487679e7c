/*
 * Tests background music and sound effects through the audio records and volumes they leave
 * behind. A music change first lowers the running volume over some time and only then starts the
 * new clip, so the tests let time pass before they look. The stored switches music_enabled and
 * sound_enabled act differently: music that is off is not started, while effects still play but
 * muted.
 */
#include <gtest/gtest.h>

#include "shell/music.h"
#include "shell_test_support.h"

namespace pf {
namespace {

class MusicTest : public ::testing::Test, protected test::ShellFixture {
protected:
    MusicTest() {
        music = tree.CreateObject("Music")->AddComponent<Music>();
        // The order matches MusicType: an empty slot for None, then one clip for each track.
        music->musicClips = {nullptr, test::Clip("main_music_1"), test::Clip("main_music_2")};
    }

    // Clips of the music plays so far.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& r : MusicRecords())
            if (r.action == AudioRecord::Action::Play) out.push_back(r.clip);
        return out;
    }
    // Long enough for a change to lower the old track and start the new one.
    void SettleChange() { Seconds(1); }

    Music* music = nullptr;
    Audio& audio = engine.GetAudio();
};

TEST_F(MusicTest, AChangeStartsTheNewTrackAtVolumeOneTenthAfterLoweringTheOld) {
    audio.SetMusicVolume(1);
    music->Play(MusicType::MainMusic2);
    // The first lowering step, from 1 to 0.8, happens inside Play itself, while the new clip
    // waits.
    EXPECT_NEAR(audio.MusicVolume(), 0.8f, 1e-5);
    EXPECT_TRUE(Played().empty());
    SettleChange();
    EXPECT_EQ(Played(), (std::vector<std::string>{"main_music_2"}));
    EXPECT_NEAR(audio.MusicVolume(), 0.1f, 1e-5);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_EQ(music->CurrentMusicType(), MusicType::MainMusic2);
}

TEST_F(MusicTest, PlayingTheCurrentTypeOrNoneDoesNothing) {
    music->Play(MusicType::MainMusic1);
    SettleChange();
    audio.ClearRecords();
    music->Play(MusicType::MainMusic1);
    music->Play(MusicType::None);
    SettleChange();
    EXPECT_TRUE(MusicRecords().empty());
    EXPECT_NEAR(audio.MusicVolume(), 0.1f, 1e-5) << "not even a fade";
}

TEST_F(MusicTest, TheCurrentTypeIsPlayedAgainWhenTheChannelHasStopped) {
    music->Play(MusicType::MainMusic1);
    SettleChange();
    audio.StopMusic();
    audio.ClearRecords();
    // Without an argument Play takes the type already set; being current does not stop it here,
    // because the channel is silent.
    music->Play();
    SettleChange();
    EXPECT_EQ(Played(), (std::vector<std::string>{"main_music_1"}));
}

TEST_F(MusicTest, ChangeGameMusicAlternatesAndWaitsNinetySecondsBetweenChanges) {
    // Starting from index 1, the first change goes to MainMusic2, and later changes alternate.
    music->selectMusicIndex = 1;
    music->ChangeGameMusic();  // the first call after launch always changes
    SettleChange();
    EXPECT_EQ(music->CurrentMusicType(), MusicType::MainMusic2);

    Seconds(60);
    music->ChangeGameMusic();  // about 61 s later: too soon
    SettleChange();
    EXPECT_EQ(music->CurrentMusicType(), MusicType::MainMusic2);
    EXPECT_EQ(Played().size(), 1u);

    Seconds(30);  // now past 90 s since the change
    music->ChangeGameMusic();
    SettleChange();
    EXPECT_EQ(music->CurrentMusicType(), MusicType::MainMusic1);
    // The wait counts from the latest change, so with the settling second this comes about 92 s
    // after MainMusic1 was chosen.
    Seconds(91);
    music->ChangeGameMusic();
    SettleChange();
    EXPECT_EQ(Played(), (std::vector<std::string>{"main_music_2", "main_music_1", "main_music_2"}));
}

TEST_F(MusicTest, SwitchedOffTheTrackIsSetButNotStartedAndSwitchingOnStartsIt) {
    Music::SetEnabled(false, true);
    music->Play(MusicType::MainMusic1);
    SettleChange();
    EXPECT_FALSE(audio.MusicPlaying());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs->GetInt("music_enabled", -1), 0);

    Music::SetEnabled(true, true);
    SettleChange();
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_EQ(Played(), (std::vector<std::string>{"main_music_1"}));
}

TEST_F(MusicTest, SwitchingOffStopsAtOnce) {
    music->Play(MusicType::MainMusic1);
    SettleChange();
    Music::SetEnabled(false, true);
    // No frame has passed, so the stop does not wait for a fade.
    EXPECT_FALSE(audio.MusicPlaying());
}

struct StoredSwitch {
    const char* name;
    int stored;  // -1: missing
    bool enabled;
};
class StoredSwitches : public MusicTest, public ::testing::WithParamInterface<StoredSwitch> {};

TEST_P(StoredSwitches, OnlyOneOrAMissingKeyReadsAsOn) {
    // A negative value leaves both keys unwritten, which must read as on; a stored 2 must read as
    // off, so the check is for exactly 1.
    if (GetParam().stored >= 0) {
        prefs->SetInt("music_enabled", GetParam().stored);
        prefs->SetInt("sound_enabled", GetParam().stored);
    }
    EXPECT_EQ(Music::IsEnabled(), GetParam().enabled);
    EXPECT_EQ(Sound::IsEnabled(), GetParam().enabled);
}
INSTANTIATE_TEST_SUITE_P(Values, StoredSwitches,
                         ::testing::Values(StoredSwitch{"missing", -1, true}, StoredSwitch{"one", 1, true},
                                           StoredSwitch{"zero", 0, false}, StoredSwitch{"two", 2, false}),
                         [](const auto& c) { return std::string(c.param.name); });

class SoundTest : public ::testing::Test, protected test::ShellFixture {
protected:
    Sound* sound = test::MakeSound(tree);
    Audio& audio = engine.GetAudio();
};

TEST_F(SoundTest, SwitchedOffSoundsStillPlayButMutedAndSwitchingOnIsHeardAtOnce) {
    Frames(1);  // the start step applies the stored switch
    Sound::SetEnabled(false);
    sound->PlayButton(Sound::Button::Default);
    // No frame runs between the two clicks, so the switch must reach the audio at once; each
    // record keeps the mute state from when it was played.
    Sound::SetEnabled(true);
    sound->PlayButton(Sound::Button::Back);
    const auto& records = audio.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].clip, "button_default");
    EXPECT_TRUE(records[0].muted);
    EXPECT_EQ(records[1].clip, "button_back");
    EXPECT_FALSE(records[1].muted);
}

TEST_F(SoundTest, APieceSoundSetsTheVolumeForLaterButtonClicksToo) {
    sound->Play(Sound::Others::PieceConnectLast, 0.1f);
    // The click is given no volume of its own and comes out at the 0.1 set by the piece sound.
    sound->PlayButton(Sound::Button::Default);
    const auto& records = audio.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].clip, "piece_connect_last");
    EXPECT_NEAR(records[1].volume, 0.1f, 1e-6);
}

TEST_F(SoundTest, AStoredOffIsAppliedAtStart) {
    prefs->SetInt("sound_enabled", 0);
    Frames(1);
    EXPECT_TRUE(audio.EffectsMuted());
}

}  // namespace
}  // namespace pf
