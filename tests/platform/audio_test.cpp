#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mixer_audio_backend.h"

namespace pf {
namespace {

using Ch = AudioRecord::Channel;
using Act = AudioRecord::Action;

// A sawtooth that repeats every 40 samples and runs from -20000 to 19000, which fits in 16 bits.
// It is not silence, and it is the same on each run.
std::vector<std::int16_t> Tone(int samples) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 40 - 20) * 1000);
    return s;
}

// 2205 mono samples at 22050 Hz make a tenth of a second.
std::shared_ptr<AudioClip> Beep(const char* name) {
    return AudioClip::FromPcm(name, Tone(2205), 22050, 1);
}

// GoogleTest builds a new fixture for each test, so records, volumes and the mute flag start
// fresh.
class RecordedAudio : public ::testing::Test {
protected:
    std::unique_ptr<Audio> audio = Audio::Recording();
};

TEST_F(RecordedAudio, EffectsRecordClipVolumeAndMute) {
    auto click = Beep("click"), join = Beep("join");
    audio->PlayEffect(click);
    audio->SetEffectsVolume(0.1f);
    audio->PlayEffect(join);
    // Muted sounds are still played, silently: a switched-off sound setting skips nothing.
    audio->SetEffectsMuted(true);
    // The record keeps the volume of 0.1 and marks the mute separately, so unmuting needs no
    // volume to be restored.
    audio->PlayEffect(click);
    audio->SetEffectsMuted(false);
    audio->SetEffectsVolume(3);  // clamped
    audio->PlayEffect(click);
    // A null clip is ignored: five calls to PlayEffect leave four records.
    audio->PlayEffect(nullptr);
    // The fields are channel, action, clip name, volume and muted. The first row also fixes the
    // starting volume at 1, and the last shows the requested 3 cut down to 1.
    std::vector<AudioRecord> expected = {{Ch::Effects, Act::Play, "click", 1, false},
                                         {Ch::Effects, Act::Play, "join", 0.1f, false},
                                         {Ch::Effects, Act::Play, "click", 0.1f, true},
                                         {Ch::Effects, Act::Play, "click", 1, false}};
    EXPECT_EQ(audio->Records(), expected);
    audio->ClearRecords();
    EXPECT_TRUE(audio->Records().empty());
}

TEST_F(RecordedAudio, MusicLoopsUntilStoppedAndKeepsItsClip) {
    auto theme = Beep("theme"), other = Beep("other");
    EXPECT_FALSE(audio->MusicPlaying());
    audio->PlayMusic();  // no clip on the channel: nothing
    audio->SetMusicVolume(0.1f);
    audio->PlayMusic(theme);
    EXPECT_TRUE(audio->MusicPlaying());
    // A volume change makes no record of its own; it shows in the stop that follows, which carries
    // 0.5.
    audio->SetMusicVolume(0.5f);
    audio->StopMusic();
    audio->StopMusic();  // already stopped: not recorded twice
    EXPECT_FALSE(audio->MusicPlaying());
    EXPECT_EQ(audio->MusicClip(), theme);
    // Setting a clip neither starts it nor adds a record. The PlayMusic call without an argument
    // then plays whatever clip the channel holds.
    audio->SetMusicClip(other);
    audio->PlayMusic();
    // A stop is recorded with an empty clip name, although the channel still holds its clip.
    std::vector<AudioRecord> expected = {{Ch::Music, Act::Play, "theme", 0.1f, false},
                                         {Ch::Music, Act::Stop, "", 0.5f, false},
                                         {Ch::Music, Act::Play, "other", 0.5f, false}};
    EXPECT_EQ(audio->Records(), expected);
}

// An engine with the test options must come with recording audio by itself, which lets scene tests
// read what was played.
TEST(AudioEngineTest, HeadlessEngineRecords) {
    Engine engine(test::FixedStepOptions());
    ASSERT_TRUE(engine.GetAudio().IsRecording());
    engine.GetAudio().PlayEffect(Beep("tap"));
    ASSERT_EQ(engine.GetAudio().Records().size(), 1u);
    EXPECT_EQ(engine.GetAudio().Records()[0].clip, "tap");
}

// Ogg pages: a first page whose packet is the given text, and a last page with a granule.
std::vector<std::uint8_t> OggPage(const std::string& packet, std::uint64_t granule) {
    std::vector<std::uint8_t> page = {'O', 'g', 'g', 'S', 0, 0};
    // The granule position goes in as eight bytes, lowest first: 88200 is 0x15888, so the bytes
    // are 88 58 01 and five zeros.
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    // Leaves the serial number, page number and checksum at zero and brings the header to 26
    // bytes, where the segment count belongs.
    page.resize(26, 0);
    page.push_back(1);
    // The packet is one segment with a one-byte length. In Ogg a length of 255 means that the
    // packet goes on, so the text must stay shorter than that.
    page.push_back(static_cast<std::uint8_t>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

// Builds the start of a Vorbis identification header: type and name in 7 bytes, version in 4,
// channels in 1, then the sample rate at offset 12. The bytes after the rate stay zero.
std::string VorbisId(std::uint32_t rate) {
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');  // version
    id += '\x02';                // channels
    // Lowest byte first, as Vorbis stores it: 44100 is 0xAC44 and becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i) id += static_cast<char>(rate >> (8 * i));
    id += std::string(13, '\0');
    return id;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One second of tone as the bytes of a WAV file: 22050 samples at 22050 Hz. The damaged cases
// below start from these bytes.
std::vector<std::uint8_t> Wav() {
    return AudioClip::FromPcm("w", Tone(22050), 22050, 1)->Bytes();
}

struct ClipCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    AudioClip::Format format;
    float length;
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipRead : public ::testing::TestWithParam<ClipCase> {};

// An Ogg length is the last granule divided by the rate: 88200 / 44100 gives 2 s. Opus counts
// granules at 48000 per second, so 24000 gives 0.5 s. A rate of zero must end as a silent clip and
// never reach that division.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipRead,
    ::testing::Values(ClipCase{"wav", Wav(), AudioClip::Format::Wav, 1.0f},
                      ClipCase{"wav_truncated_header",
                               [] {
                                   auto w = Wav();
                                   // 30 bytes end inside the format chunk of a plain WAV header,
                                   // before any sample.
                                   w.resize(30);
                                   return w;
                               }(),
                               AudioClip::Format::Silent, 0},
                      ClipCase{"wav_claims_no_format",
                               [] {
                                   auto w = Wav();
                                   // In the plain WAV layout byte 20 is the low byte of the format
                                   // code, so the file no longer says that it holds PCM.
                                   w[20] = 0x55;
                                   return w;
                               }(),
                               AudioClip::Format::Silent, 0},
                      ClipCase{"ogg_vorbis", Concat(OggPage(VorbisId(44100), 0), OggPage("audio", 88200)),
                               AudioClip::Format::Ogg, 2.0f},
                      ClipCase{"ogg_opus",
                               Concat(OggPage("OpusHead" + std::string(11, '\0'), 0), OggPage("x", 24000)),
                               AudioClip::Format::Ogg, 0.5f},
                      ClipCase{"ogg_unknown_codec",
                               Concat(OggPage("\x01theora" + std::string(20, '\0'), 0), OggPage("x", 5)),
                               AudioClip::Format::Silent, 0},
                      ClipCase{"ogg_rate_zero", OggPage(VorbisId(0), 0), AudioClip::Format::Silent, 0},
                      ClipCase{"ogg_cut_short", std::vector<std::uint8_t>{'O', 'g', 'g', 'S', 0, 0, 0},
                               AudioClip::Format::Silent, 0},
                      ClipCase{"png_not_sound",
                               std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0},
                               AudioClip::Format::Silent, 0},
                      ClipCase{"empty", {}, AudioClip::Format::Silent, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(ClipRead, RecognisesTheFileOrStaysSilentWithAWarning) {
    const ClipCase& c = GetParam();
    Log log;
    log.SetEchoToStderr(false);
    auto clip = AudioClip::FromBytes("sound", c.bytes, log);
    EXPECT_EQ(clip->Name(), "sound");
    EXPECT_EQ(clip->GetFormat(), c.format);
    EXPECT_NEAR(clip->Length(), c.length, 1e-3);
    auto problems = log.TakeProblems();
    if (c.format == AudioClip::Format::Silent) {
        // Unreadable bytes give exactly one warning that names the clip, so a log reader can find
        // the file. A clip that was recognised must leave the log empty.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].text.find("sound"), std::string::npos) << problems[0].text;
        EXPECT_TRUE(clip->Bytes().empty());
    } else {
        EXPECT_TRUE(problems.empty());
    }
}

TEST(AudioClipTest, MissingFileIsSilentAndNamedAfterIt) {
    Log log;
    log.SetEchoToStderr(false);
    // The name is the file name without folder and extension, even though nothing could be read.
    auto clip = AudioClip::Load("/nonexistent/sounds/piece_in.ogg", log);
    EXPECT_TRUE(clip->IsSilent());
    EXPECT_EQ(clip->Name(), "piece_in");
    EXPECT_EQ(log.TakeProblems().size(), 1u);
    // A silent clip still counts as played.
    auto audio = Audio::Recording();
    audio->PlayEffect(clip);
    EXPECT_EQ(audio->Records().size(), 1u);
}

TEST(AudioClipTest, LoadsAWavFile) {
    // The process id keeps test runs at the same time from using each other's file.
    auto path = std::filesystem::temp_directory_path() / ("pf_clip_" + std::to_string(::getpid()) + ".wav");
    {
        auto bytes = Wav();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Log log;
    log.SetEchoToStderr(false);
    auto clip = AudioClip::Load(path.string(), log);
    std::filesystem::remove(path);
    EXPECT_EQ(clip->GetFormat(), AudioClip::Format::Wav);
    EXPECT_NEAR(clip->Length(), 1.0f, 1e-3);
}

// A loaded clip is checked at once but reads its bytes when first played.
TEST(AudioClipTest, ALoadedClipHasItsFilesBytesWhenFirstUsed) {
    auto path = std::filesystem::temp_directory_path() / ("pf_lazy_" + std::to_string(::getpid()) + ".wav");
    const auto bytes = Wav();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Log log;
    log.SetEchoToStderr(false);
    auto clip = AudioClip::Load(path.string(), log);
    ASSERT_EQ(clip->GetFormat(), AudioClip::Format::Wav);
    // The file has to exist up to this first call. The same call after the removal shows that the
    // bytes then come from memory.
    EXPECT_EQ(clip->Bytes(), bytes);
    std::filesystem::remove(path);
    EXPECT_EQ(clip->Bytes(), bytes);  // kept once read
}

// SDL_mixer on SDL's dummy output device, the driver asked for only while it opens.
std::unique_ptr<MixerAudioBackend> OpenOnTheDummyDevice(std::string& error) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    return MixerAudioBackend::Open(error);
}

// SDL_mixer on SDL's dummy output device: mute and volume reach the mixer channel that plays.
TEST(MixerAudioTest, MutedEffectPlaysAtZeroVolume) {
    std::string error;
    auto backend = OpenOnTheDummyDevice(error);
    if (!backend) GTEST_SKIP() << "no dummy audio device: " << error;
    Audio audio(std::move(backend));
    auto beep = AudioClip::FromPcm("beep", Tone(44100), 44100, 1);

    audio.SetEffectsVolume(0.5f);
    audio.PlayEffect(beep);
    ASSERT_EQ(Mix_Playing(-1), 1);
    int playing = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) playing = ch;
    EXPECT_EQ(Mix_Volume(playing, -1), MIX_MAX_VOLUME / 2);
    audio.SetEffectsMuted(true);
    EXPECT_EQ(Mix_Volume(playing, -1), 0);  // the sounding effect is silenced too
    audio.PlayEffect(beep);
    EXPECT_EQ(Mix_Playing(-1), 2);  // not skipped

    audio.PlayMusic(beep);
    EXPECT_TRUE(Mix_PlayingMusic());
    audio.SetMusicVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    audio.StopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
}

// Music loaded from a file plays from it: its bytes are never held whole.
TEST(MixerAudioTest, MusicFromAFileStreamsWithoutHoldingTheFile) {
    std::string error;
    auto backend = OpenOnTheDummyDevice(error);
    if (!backend) GTEST_SKIP() << "no dummy audio device: " << error;
    Audio audio(std::move(backend));
    auto path = std::filesystem::temp_directory_path() / ("pf_music_" + std::to_string(::getpid()) + ".wav");
    const auto bytes = Wav();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Log log;
    log.SetEchoToStderr(false);
    auto clip = AudioClip::Load(path.string(), log);
    ASSERT_EQ(clip->GetFormat(), AudioClip::Format::Wav);
    audio.PlayMusic(clip);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(clip->HoldsBytes());
    audio.StopMusic();
    std::filesystem::remove(path);
}

// How far the output has got into the music is what tells a page's test that music sounds: it
// grows only while the device pulls the music, and there is none once the music stops.
TEST(MixerAudioTest, MusicSecondsGrowWhileTheMusicPlaysAndAreNoneWithout) {
    std::string error;
    auto backend = OpenOnTheDummyDevice(error);
    if (!backend) GTEST_SKIP() << "no dummy audio device: " << error;
    Audio audio(std::move(backend));
    EXPECT_EQ(audio.Output(), "device");
    EXPECT_LT(audio.MusicSeconds(), 0);
    audio.PlayMusic(AudioClip::FromPcm("long", Tone(22050 * 30), 22050, 1));
    ASSERT_TRUE(Mix_PlayingMusic());
    // SDL's dummy device pulls in real time on its own thread: wait for it, within a limit.
    double at = audio.MusicSeconds();
    for (int i = 0; i < 400 && at < 0.05; ++i) {
        SDL_Delay(5);
        at = audio.MusicSeconds();
    }
    EXPECT_GE(at, 0.05);
    EXPECT_LT(at, 30);
    EXPECT_FALSE(audio.MusicLoading());
    audio.StopMusic();
    EXPECT_LT(audio.MusicSeconds(), 0);
}

TEST(AudioEngineTest, ARecordingOutputSaysSoAndTellsNoMusicPosition) {
    auto audio = Audio::Recording();
    audio->PlayMusic(Beep("tune"));
    EXPECT_EQ(audio->Output(), "recording");
    EXPECT_TRUE(audio->MusicPlaying());
    EXPECT_FALSE(audio->MusicLoading());
    EXPECT_LT(audio->MusicSeconds(), 0);
}

// Runs frames (each one calls the device's once-a-frame check) until the condition holds, the
// dummy device playing in real time meanwhile; false after 5 s.
template <class Step, class Done>
bool StepUntil(Step step, Done done) {
    for (int i = 0; i < 500; ++i) {
        step();
        if (done()) return true;
        SDL_Delay(10);
    }
    return false;
}

// The device mixes nothing while nothing sounds: it rests once the last effect has ended or the
// music stopped, and plays again with the next sound, effect or music.
TEST(MixerAudioTest, TheDeviceRestsWhileSilentAndWakesForTheNextSound) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto opened = MixerAudioBackend::Open(error);
    if (!opened) GTEST_SKIP() << "no dummy audio device: " << error;
    MixerAudioBackend* backend = opened.get();
    Audio audio(std::move(opened));
    EXPECT_TRUE(backend->DevicePaused());  // nothing played yet

    audio.PlayEffect(AudioClip::FromPcm("tick", Tone(1102), 22050, 1));  // 50 ms
    ASSERT_FALSE(backend->DevicePaused());
    audio.Update();
    EXPECT_FALSE(backend->DevicePaused());  // still sounding
    ASSERT_TRUE(StepUntil([&] { audio.Update(); }, [] { return Mix_Playing(-1) == 0; }));
    audio.Update();
    EXPECT_TRUE(backend->DevicePaused());

    audio.PlayMusic(Beep("theme"));
    EXPECT_FALSE(backend->DevicePaused());
    SDL_Delay(150);  // longer than the clip: the music loops, so it still plays
    audio.Update();
    EXPECT_FALSE(backend->DevicePaused());
    audio.SetMusicMuted(true);  // a muted channel plays on, silently
    audio.Update();
    EXPECT_FALSE(backend->DevicePaused());
    audio.StopMusic();
    audio.Update();
    EXPECT_TRUE(backend->DevicePaused());
}

}  // namespace
}  // namespace pf
