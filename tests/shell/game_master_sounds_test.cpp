// The game master's sounds as the resources hold them: WAV on the desktop, OGG in the page's bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_master_support.h"
#include "platform/audio_clip.h"
#include "platform/game_object.h"
#include "shell/shell_test_support.h"
#include "shell/sound.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// The first page of an Ogg Vorbis file: its identification packet (mono, 44.1 kHz) and no more.
std::vector<char> OggHead() {
    std::vector<char> page = {'O', 'g', 'g', 'S', 0, 2};
    page.resize(26, 0);
    page.push_back(1);   // one segment
    page.push_back(30);  // of 30 bytes
    const char packet[] = "\x01vorbis\0\0\0\0\x01\x44\xac\0\0";
    page.insert(page.end(), packet, packet + sizeof packet - 1);
    page.resize(page.size() + 30 - (sizeof packet - 1), 0);
    return page;
}

void Write(const fs::path& file, const std::vector<char>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class GameMasterSounds : public ::testing::Test, protected test::ShellFixture {
protected:
    test::TempFolder _folder{"pieceful_sounds"};
    const fs::path _dir = _folder.Path();
};

TEST_F(GameMasterSounds, AnOggStandsInForAMissingWavAndAWavStillWins) {
    const auto wav = AudioClip::FromPcm("tone", std::vector<std::int16_t>(441, 0), 44100, 1)->Bytes();
    Write(_dir / "sounds" / "button_default.ogg", OggHead());
    Write(_dir / "sounds" / "button_back.wav", {wav.begin(), wav.end()});
    Write(_dir / "sounds" / "button_back.ogg", OggHead());
    tree.Instantiate(test::DefaultGameMaster(_dir.string()));
    Sound* sound = Sound::instance.Get();
    ASSERT_TRUE(sound);
    ASSERT_EQ(sound->buttonClips.size(), 2u);
    EXPECT_EQ(sound->buttonClips[0]->GetFormat(), AudioClip::Format::Ogg) << "button_default from its OGG";
    EXPECT_EQ(sound->buttonClips[1]->GetFormat(), AudioClip::Format::Wav) << "button_back from its WAV";
    for (const auto& clip : sound->otherClips)
        EXPECT_TRUE(clip->IsSilent()) << clip->Name() << ": neither file";
}

}  // namespace
}  // namespace pf
