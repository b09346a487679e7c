// My Photos through the game binary as other programs run it, on a real data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/picture_codec.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Each test runs the game on a directory of its own. Picture writes photos for the game to take
// in, Play runs the program once against dir/data, and two Play calls in one test share that data,
// so the second one behaves as a restart.
class MyPhotosScript : public ::testing::Test {
protected:
    MyPhotosScript() {
        // The process id and the test name keep tests apart when several test processes run at the
        // same time.
        dir = fs::temp_directory_path() / ("pieceful_myphotos_bin_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by a run that ended before its destructor would otherwise bring old
        // photos and preferences into this test.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "in");
    }
    ~MyPhotosScript() override { fs::remove_all(dir); }

    // Writes a JPEG under dir/in and returns its path. The name may hold a subfolder, but that
    // folder must exist already, because opening a file for writing creates no directories. The
    // seed sets the green channel, so pictures with different seeds from 1 to 7 differ in content:
    // seed 2 gives 100, and seed 6 gives 300, which the cast to a byte wraps to 44.
    fs::path Picture(const std::string& name, int seed) {
        pf::Picture p(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // A pixel takes four bytes, so column x starts x * 4 bytes into the row.
                std::uint8_t* px = p.Row(y) + x * 4;
                // Red rises from left to right: x = 639 gives 639 * 255 / 640 = 254, so the value
                // stays within a byte.
                px[0] = static_cast<std::uint8_t>(x * 255 / 640);
                px[1] = static_cast<std::uint8_t>(seed * 50);
                px[2] = static_cast<std::uint8_t>(y * 255 / 480);
                px[3] = 255;
            }
        const auto bytes = PictureCodec::EncodeJpeg(p, 90).value();
        const fs::path path = dir / "in" / name;
        // The unnamed stream closes at the end of the statement, so the whole file is on disk
        // before the game is started.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    struct Run {
        // Stays -1 unless the command exits normally, so a test that expects 0 cannot pass by
        // default.
        int status = -1;
        std::string out, err;
        // Returns the output lines that begin with the prefix, in output order. A trailing space
        // in the prefix matters: "dialog " does not match a line that starts with "dialogs".
        Strings Lines(const std::string& prefix) const {
            Strings found;
            std::istringstream in(out);
            for (std::string line; std::getline(in, line);)
                if (line.rfind(prefix, 0) == 0) found.push_back(line);
            return found;
        }
    };

    // Options and environment go into the shell command as they are, so the caller quotes whatever
    // the shell would split. The environment text is a list of NAME=value words before the
    // program, which set the variables for this one command only.
    Run Play(const std::string& script, const std::string& options = "",
             const std::string& environment = "") {
        // The script file is closed here, before the command below reads it. A later call
        // overwrites it, and the captured outputs too, but leaves the data directory as the game
        // left it.
        std::ofstream(dir / "script.txt") << script;
        const std::string command = environment + " '" + std::string(PIECEFUL_TEST_BIN_DIR) +
                                    "/pieceful' --headless --data-dir '" + (dir / "data").string() + "' " +
                                    options + " --script '" + (dir / "script.txt").string() + "' > '" +
                                    (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        Run r;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status and not the exit code, so the code has to be unpacked
        // with the macros. An end by signal gives -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // A file that cannot be opened reads as an empty string.
        auto slurp = [](const fs::path& p) {
            std::ifstream in(p);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }

    // A path as a script word: in double quotes, with quotes and backslashes escaped.
    static std::string Word(const fs::path& path) {
        std::string out = "\"";
        for (char c : path.string()) {
            // The escape goes before the character, so a"b becomes "a\"b" with its outer quotes.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }

    // Holds data, in, the script and the captured output, and is removed with everything in it
    // when the test ends.
    fs::path dir;
};

// Opening lines of the scripts here, used again when the game is restarted on the same data.
const std::string Home = "start\nclick consent-accept\n";

// The first run adds and solves a photo, and the second run checks that the photo, its progress
// and its best result were read back from disk.
TEST_F(MyPhotosScript, AnAddedPhotoIsPlayedLikeAnyOtherAndARestartKeepsIt) {
    // Spaces, double quotes, a # and non-ASCII letters test the quoting in the script and the text
    // of the toast. The é is spelled as its two UTF-8 bytes.
    const fs::path odd = Picture("my \"cat\" \xC3\xA9t\xC3\xA9 #1.jpg", 1);
    Run first = Play(Home + "add-photo " + Word(odd) + "\ndump toasts\ndump gallery\n" +
                     "open \"My Photos\" p1_s.jpg 0\nclick tutorial-close\nsolve\nwait 1\n" +
                     "dump best \"My Photos\" p1_s.jpg\n");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_EQ(first.Lines("added "), (Strings{"added \"My Photos_p1_s.jpg\" p1_s.jpg"}));
    EXPECT_EQ(first.Lines("toast "),
              (Strings{"toast Added my \"cat\" \xC3\xA9t\xC3\xA9 #1.jpg to My Photos"}));
    // Only the start of the first line is compared, which shows that My Photos comes before the
    // other packs. On missing output at(0) throws, and the test fails instead of reading past the
    // end.
    EXPECT_EQ(first.Lines("packs ").at(0).rfind("packs \"My Photos\" ", 0), 0u) << first.out;
    ASSERT_EQ(first.Lines("best ").size(), 1u) << first.out;
    EXPECT_EQ(first.Lines("best ").at(0).rfind("best 0 ", 0), 0u);
    // Nothing of the file's name reached the disk.
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find("cat"), std::string::npos) << e.path();

    // Nothing is added in this script, so the photo can only come from the data directory. The
    // difficulty dialog is closed before the tabs are clicked.
    Run second =
        Play(Home + "tap-photo \"My Photos\" p1_s.jpg\ndump dialog\nclick dialog-close\ndump gallery\n" +
             "dump best \"My Photos\" p1_s.jpg\nclick tab-myworks\nclick completed\ndump myworks\n");
    ASSERT_EQ(second.status, 0) << second.err << second.out;
    ASSERT_EQ(second.Lines("dialog difficulty").size(), 1u) << second.out;
    // The first of the five numbers belongs to difficulty 0, which the first run solved; the other
    // four stay at -1.
    EXPECT_NE(second.Lines("dialog difficulty").at(0).find(" progress 1 -1 -1 -1 -1 "), std::string::npos)
        << "the finished puzzle is remembered: " << second.out;
    // The whole line is compared, so the stored result has to come back unchanged.
    EXPECT_EQ(second.Lines("best "), first.Lines("best "));
    const Strings works = second.Lines("completed ");
    ASSERT_EQ(works.size(), 1u) << second.out;
    EXPECT_EQ(works[0].rfind("completed My Photos_p1_s.jpg shows icon best 12 · ", 0), 0u) << works[0];
    // Cell 0 is the + cell, so the photos start at cell 1.
    EXPECT_EQ(second.Lines("cell "),
              (Strings{"cell 0 + shows add done 0", "cell 1 \"My Photos_p1_s.jpg\" shows icon done 1"}));
}

TEST_F(MyPhotosScript, RefusedFilesSayWhyAFolderAddsWhatItCanAndRemovingTakesTheProgress) {
    // Picture does not create folders, so the album has to exist first.
    fs::create_directories(dir / "in" / "album");
    // The path is kept because the same file is offered a second time, after its folder has been
    // added.
    const fs::path first = Picture("album/one.jpg", 2);
    Picture("album/two.jpg", 3);
    // This is the one file in the folder that is counted as skipped.
    std::ofstream(dir / "in" / "album" / "readme.txt") << "not a picture";
    // The extension says JPEG but the content does not, so the refusal has to come from reading
    // the file.
    std::ofstream(dir / "in" / "broken.jpg") << "this is no JPEG";
    // The order matters: broken.jpg comes first and must use up no number, so the album's photos
    // still become p1 and p2. The single add of one.jpg comes after the album, which makes it a
    // duplicate. Then p2 is opened at difficulty 1 and a tile is dropped, so that there is
    // progress for the removal to take away.
    Run r = Play(Home + "add-photo " + Word(dir / "in" / "broken.jpg") + "\nadd-photo " +
                 Word(dir / "in" / "album") + "\nadd-photo " + Word(first) + "\nadd-photo " +
                 Word(dir / "in" / "missing.jpg") +
                 "\ndump toasts\nopen \"My Photos\" p2_s.jpg 1\nclick tutorial-close\ndrop 0 0 4\n"
                 "click exit\nwait 0.5\nremove-photo \"My Photos_p2_s.jpg\"\ndump gallery\n"
                 "dump pref \"status_My Photos_p2_s.jpg_1\"\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.Lines("added "),
              (Strings{"added \"My Photos_p1_s.jpg\" p1_s.jpg", "added \"My Photos_p2_s.jpg\" p2_s.jpg"}))
        << "the refused files print nothing";
    EXPECT_EQ(r.Lines("toast "),
              (Strings{"toast broken.jpg is not a picture (PNG or JPEG)",
                       "toast Added 2 photos to My Photos, skipped 1",
                       "toast one.jpg is in My Photos already", "toast missing.jpg cannot be read"}));
    EXPECT_EQ(r.Lines("cell "),
              (Strings{"cell 0 + shows add done 0", "cell 1 \"My Photos_p1_s.jpg\" shows icon done 0"}));
    // The name ends in _1 for the difficulty that was played, and "(missing)" means the preference
    // is no longer stored.
    EXPECT_EQ(r.Lines("pref "), (Strings{"pref status_My Photos_p2_s.jpg_1 (missing)"}));
    // The picture file goes with the entry, while the file of the other photo must stay.
    EXPECT_FALSE(fs::exists(dir / "data" / "photos" / "p2.jpg"));
    EXPECT_TRUE(fs::exists(dir / "data" / "photos" / "p1.jpg"));
}

// The script has no add-photo line, so opening p2_s.jpg works only if both files from the command
// line were added before it.
TEST_F(MyPhotosScript, TheCommandLineAddsPhotosAsIfDropped) {
    const fs::path a = Picture("a.jpg", 4);
    const fs::path b = Picture("b.jpg", 5);
    Run r = Play(Home + "open \"My Photos\" p2_s.jpg 0\ndump scene\n",
                 "--add-photo '" + a.string() + "' '" + b.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.Lines("scene "), (Strings{"scene Main"}));
}

// The "+" cell with the desktop's chooser as a program on PATH (no session bus, so no portal), and
// with none at all.
TEST_F(MyPhotosScript, ThePlusCellAddsWhatTheChooserPicksOrSaysToDropFiles) {
    const fs::path a = Picture("a.jpg", 6);
    // The space in the name shows that the chooser's output is split by lines and not by words.
    const fs::path b = Picture("b b.jpg", 7);
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "zenity")
        << "#!/bin/sh\nprintf '%s\\n' '" << a.string() << "' '" << b.string() << "'\n";
    // Without the execute permission the script could not be started as a program.
    fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
    // No socket exists at this path, so the connection to the session bus fails and the test never
    // reaches the real desktop.
    const std::string noBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string();
    // The test's bin directory comes first in PATH, so its zenity is found before an installed
    // one.
    Run chosen = Play(Home + "tap-photo \"My Photos\" +\ndump toasts\ndump gallery\n", "",
                      noBus + " PATH=" + (dir / "bin").string() + ":/usr/bin:/bin");
    ASSERT_EQ(chosen.status, 0) << chosen.err << chosen.out;
    EXPECT_EQ(chosen.Lines("toast "), (Strings{"toast Added 2 photos to My Photos"}));
    EXPECT_EQ(chosen.Lines("cell "),
              (Strings{"cell 0 + shows add done 0", "cell 1 \"My Photos_p2_s.jpg\" shows icon done 0",
                       "cell 2 \"My Photos_p1_s.jpg\" shows icon done 0"}))
        << "the latest added first, after the +";

    fs::remove(dir / "bin" / "zenity");
    // PATH now names an empty directory and one that should not exist, so a chooser installed on
    // the machine cannot be found. The game itself still starts, because Play gives its full path.
    Run none = Play(Home + "tap-photo \"My Photos\" +\ndump dialogs\n", "",
                    noBus + " PATH=" + (dir / "bin").string() + ":/nonexistent");
    ASSERT_EQ(none.status, 0) << none.err << none.out;
    EXPECT_EQ(none.Lines("dialog "), (Strings{"dialog Ok"}));
}

}  // namespace
}  // namespace pf::test
