// The player's own pictures, with real files, real pictures and a real SQLite preference store.
#include "catalogue/my_photos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/file_reader.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "services/test_context.h"
#include "state/personal_bests.h"
#include "state/prefs.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// A picture with a colour of its own per seed, so that no two are the same file.
std::vector<std::uint8_t> PictureBytes(int width, int height, int seed, bool png = false) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A pixel is four bytes, so column x starts x * 4 bytes into the row.
            std::uint8_t* px = p.Row(y) + x * 4;
            // Integer division keeps this below 255: in a picture 300 wide, column 150 gets 127
            // and the last column, 299, gets 254.
            px[0] = static_cast<std::uint8_t>(x * 255 / width);
            px[1] = static_cast<std::uint8_t>(y * 255 / height);
            // The cast keeps the low byte, and since 37 is odd, seeds 0 to 255 give 256 different
            // values: seed 7 gives 259, which becomes 3.
            px[2] = static_cast<std::uint8_t>(seed * 37);
            px[3] = 255;
        }
    return (png ? PictureCodec::EncodePng(p) : PictureCodec::EncodeJpeg(p, 90)).value();
}

// Gives each test its own root folder, with "data" for the game and "outside" for the player's
// files. MyPhotos is handed only the data directory and the log; the tests look at its stored list
// through the store the context was built on.
class MyPhotosTest : public ::testing::Test {
protected:
    MyPhotosTest() {
        // The process id and the test's name keep runs apart. The name of a parameterised test
        // holds a slash, as in NamesTheFileAndAddsNothing/text, so root is then two levels deep
        // and create_directories makes both.
        root = fs::temp_directory_path() / ("pieceful_myphotos_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "outside");
        log.SetEchoToStderr(false);
        dataDir = std::make_unique<DataDir>(root / "data");
        Reopen();
    }
    ~MyPhotosTest() override {
        // The context was built on the store, so it goes first; the store then closes before its
        // file is deleted.
        context.reset();
        store.reset();
        fs::remove_all(root);
    }
    // As a new run of the game: the store read again from its file.
    void Reopen() {
        // Both must be gone before the file is opened again, context first. What a test reads
        // afterwards then comes from the disk and not from the old store's memory.
        context.reset();
        store.reset();
        store = PrefStore::Open((root / "data" / "prefs.db").string(), log);
        context.emplace(*store, nullptr);
    }
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = root / "outside" / name;
        // The stream is a temporary, closed at the end of the statement, so the bytes are on file
        // before the path is handed out. With no bytes the file is still created, which the
        // "empty" case needs.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::vector<std::string> PhotoFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a missing photos folder gives an empty list instead of an
        // exception. Refused pictures are checked that way.
        for (const auto& e : fs::directory_iterator(root / "data" / "photos", ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified. Sorted, "p1.jpg" comes before "p1_s.jpg", because a dot
        // sorts before an underscore.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Warned(const std::string& part) {
        for (auto& p : log.TakeProblems())
            if (p.text.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path root;
    Log log;
    std::unique_ptr<DataDir> dataDir;
    std::unique_ptr<PrefStore> store;
    // Optional because it is tied to one store and has to be built anew each time Reopen replaces
    // that store.
    std::optional<test::TestContext> context;
};

TEST_F(MyPhotosTest, APictureIsKeptAsAFittedCopyAndAnIconUnderNamesOfTheGamesOwn) {
    // A wide phone picture with a name no path should ever be made of.
    const fs::path source = Write("..cat; rm -rf ~ \xC3\xA9t\xC3\xA9 #1.jpg", PictureBytes(900, 300, 1));
    MyPhotos photos(dataDir.get(), log);
    auto added = photos.Add(source);
    ASSERT_TRUE(added.ok()) << added.error();
    // The full name is the pack's name, an underscore and the icon's name; progress and bests are
    // kept under it.
    EXPECT_EQ(added.value().fullName, "My Photos_p1_s.jpg");
    EXPECT_EQ(added.value().iconName, "p1_s.jpg");
    EXPECT_EQ(added.value().shownName, "..cat; rm -rf ~ \xC3\xA9t\xC3\xA9 #1.jpg");
    EXPECT_EQ(PhotoFiles(), (std::vector<std::string>{"p1.jpg", "p1_s.jpg"}));

    auto image = PictureCodec::DecodeFile(root / "data" / "photos" / "p1.jpg");
    ASSERT_TRUE(image.ok()) << image.error();
    // The source is 900 by 300, so this size shows that the copy was enlarged and brought to
    // another shape, not stored as it came.
    EXPECT_EQ(image.value().Width(), 2000);
    EXPECT_EQ(image.value().Height(), 1440);
    auto icon = PictureCodec::DecodeFile(root / "data" / "photos" / "p1_s.jpg");
    ASSERT_TRUE(icon.ok()) << icon.error();
    EXPECT_EQ(icon.value().Width(), MyPhotos::IconWidth);
    EXPECT_EQ(icon.value().Height(), MyPhotos::IconHeight);

    const Pack pack = photos.MakePack();
    EXPECT_EQ(pack.Name, "My Photos");
    ASSERT_EQ(pack.Photos.size(), 1u);
    EXPECT_EQ(pack.Photos[0].PhotoFullName(), "My Photos_p1_s.jpg");
    EXPECT_EQ(pack.Photos[0].ImageName, "p1.jpg");
    EXPECT_GE(pack.Photos.capacity(), MyPhotos::MaxPhotos) << "room kept so the photos never move";
    EXPECT_TRUE(fs::exists(source)) << "the player's file is left alone";
}

// One file that Add must turn down. The expected error is the file's name followed directly by
// says, which therefore begins with a space: "notes.jpg" gives "notes.jpg is not a picture (PNG or
// JPEG)".
struct RefusedCase {
    const char* name;
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* says;
};

// MyPhotosTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MyPhotosRefused : public MyPhotosTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MyPhotosRefused, NamesTheFileAndAddsNothing) {
    const RefusedCase& c = GetParam();
    const fs::path source = Write(c.file, c.bytes);
    MyPhotos photos(dataDir.get(), log);
    auto added = photos.Add(source);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), std::string(c.file) + c.says);
    // A refusal has to leave all three places untouched: the list in memory, the photos folder and
    // the stored list, whose key must not even appear with an empty value.
    EXPECT_TRUE(photos.Entries().empty());
    EXPECT_TRUE(PhotoFiles().empty());
    EXPECT_FALSE(store->HasKey(MyPhotos::IndexKey));
}

// A free function, because the parameter values are built without a fixture object.
std::vector<std::uint8_t> Truncated() {
    auto bytes = PictureBytes(300, 200, 3);
    // The first half keeps the start of the JPEG, so the file is still recognised as a picture and
    // fails only when it is decoded.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The first two files do not begin like a PNG or JPEG. The last two do and fail one step later,
// hence the two different messages.
INSTANTIATE_TEST_SUITE_P(
    Files, MyPhotosRefused,
    ::testing::Values(
        RefusedCase{"text", "notes.jpg", {'h', 'e', 'l', 'l', 'o'}, " is not a picture (PNG or JPEG)"},
        RefusedCase{"empty", "empty.png", {}, " is not a picture (PNG or JPEG)"},
        RefusedCase{"truncated", "half.jpg", Truncated(), " does not open as a picture"},
        RefusedCase{"png_header_only",
                    "header.png",
                    {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},
                    " does not open as a picture"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(MyPhotosTest, AFileTooLargeOrMissingOrAFolderIsRefusedByName) {
    const fs::path big = root / "outside" / "huge.jpg";
    { std::ofstream(big) << "x"; }
    // One byte past the limit. The content is no picture either, so the message expected below
    // also shows that the size is judged before the content.
    fs::resize_file(big, MyPhotos::MaxFileBytes + 1);  // sparse: costs no disk
    MyPhotos photos(dataDir.get(), log);
    auto tooLarge = photos.Add(big);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error(), "huge.jpg is too large (more than 64 MB)");
    auto missing = photos.Add(root / "outside" / "gone.jpg");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "gone.jpg cannot be read");
    // The folder carries a picture's extension, so it has to be refused for what it is and not for
    // its name.
    fs::create_directories(root / "outside" / "album.jpg");
    auto folder = photos.Add(root / "outside" / "album.jpg");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "album.jpg is a folder");
    EXPECT_TRUE(PhotoFiles().empty());
}

TEST_F(MyPhotosTest, TheSamePictureTwiceIsAddedOnceWhateverItsName) {
    const auto bytes = PictureBytes(300, 200, 4);
    MyPhotos photos(dataDir.get(), log);
    ASSERT_TRUE(photos.Add(Write("beach.jpg", bytes)).ok());
    auto again = photos.Add(Write("beach copy.jpg", bytes));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "beach copy.jpg is in My Photos already");
    EXPECT_EQ(photos.Entries().size(), 1u);
    EXPECT_TRUE(photos.Add(Write("other.png", PictureBytes(300, 200, 5, true))).ok()) << "a PNG too";
    // Two photos with two files each: the refused duplicate left nothing behind.
    EXPECT_EQ(PhotoFiles().size(), 4u);
}

TEST_F(MyPhotosTest, ARestartKeepsThePhotosTheirNamesAndOrderAndNeverReusesAName) {
    {
        MyPhotos photos(dataDir.get(), log);
        ASSERT_TRUE(photos.Add(Write("first.jpg", PictureBytes(300, 200, 6))).ok());
        ASSERT_TRUE(photos.Add(Write("second.jpg", PictureBytes(300, 200, 7))).ok());
        ASSERT_TRUE(photos.Remove("My Photos_p1_s.jpg"));
    }
    Reopen();
    MyPhotos photos(dataDir.get(), log);
    ASSERT_EQ(photos.Entries().size(), 1u);
    EXPECT_EQ(photos.Entries()[0].id, "p2");
    EXPECT_EQ(photos.Entries()[0].name, "second.jpg");
    // One photo is left at this point, p2. A number taken from the count would be p2 again, and
    // the lowest free one would be p1; p3 shows that neither is used.
    auto third = photos.Add(Write("third.jpg", PictureBytes(300, 200, 8)));
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.value().iconName, "p3_s.jpg") << "a removed photo's name stays unused";
    Reopen();
    MyPhotos later(dataDir.get(), log);
    ASSERT_EQ(later.Entries().size(), 2u);
    EXPECT_EQ(later.Entries()[1].name, "third.jpg");
}

TEST_F(MyPhotosTest, RemovingAPhotoTakesItsCopiesProgressAndBestsAndNothingElse) {
    MyPhotos photos(dataDir.get(), log);
    ASSERT_TRUE(photos.Add(Write("a.jpg", PictureBytes(300, 200, 9))).ok());
    ASSERT_TRUE(photos.Add(Write("b.jpg", PictureBytes(300, 200, 10))).ok());
    // Both photos get the same records, so those of p2 show whether the removal of p1 stays with
    // its own name.
    for (const char* photo : {"My Photos_p1_s.jpg", "My Photos_p2_s.jpg"}) {
        Prefs::SetStatus(photo, Difficulty::Puzzle35, "in.progress");
        Prefs::SetProgress(photo, Difficulty::Puzzle35, "{\"pieces\":[]}");
        PersonalBests::Record(photo, Difficulty::Puzzle12, {true, false}, 61, "2027-01-02");
    }
    // Written straight to the store, as the progress of a photo from another pack. The key is
    // "status_", the photo's full name and a level number; the checks below take 1 for the
    // 35-piece level.
    store->SetString("status_Nature_aqua_s.jpg_1", "in.progress");
    ASSERT_TRUE(photos.Remove("My Photos_p1_s.jpg"));
    EXPECT_FALSE(photos.Remove("My Photos_p1_s.jpg")) << "once";
    EXPECT_FALSE(photos.Remove("Nature_aqua_s.jpg"));
    EXPECT_EQ(PhotoFiles(), (std::vector<std::string>{"p2.jpg", "p2_s.jpg"}));
    // Read back from the file, so the checks show that the removal reached the disk.
    Reopen();
    EXPECT_FALSE(store->HasKey("status_My Photos_p1_s.jpg_1"));
    EXPECT_FALSE(store->HasKey("progress_My Photos_p1_s.jpg_1"));
    EXPECT_FALSE(PersonalBests::Get("My Photos_p1_s.jpg", Difficulty::Puzzle12, {true, false}));
    EXPECT_EQ(Prefs::GetStatus("My Photos_p2_s.jpg", Difficulty::Puzzle35), "in.progress");
    EXPECT_TRUE(PersonalBests::Get("My Photos_p2_s.jpg", Difficulty::Puzzle12, {true, false}));
    EXPECT_EQ(store->GetString("status_Nature_aqua_s.jpg_1"), "in.progress");
    MyPhotos again(dataDir.get(), log);
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_EQ(again.Entries()[0].id, "p2");
}

TEST_F(MyPhotosTest, ABrokenListOrAnEntryWithoutItsFilesIsAWarningNeverACrash) {
    // The closing brace and bracket are absent, so the whole text fails to parse and no entry is
    // taken from it.
    store->SetString(MyPhotos::IndexKey, "[{\"id\":\"p1\",\"name\":\"x.jpg\"");
    {
        MyPhotos photos(dataDir.get(), log);
        EXPECT_TRUE(photos.Entries().empty());
        EXPECT_TRUE(Warned("My Photos: the stored list is not readable"));
    }
    // An id that would be a path, an entry whose copies are gone, and one that is whole.
    {
        MyPhotos photos(dataDir.get(), log);
        ASSERT_TRUE(photos.Add(Write("kept.jpg", PictureBytes(300, 200, 11))).ok());
    }
    const std::string whole = store->GetString(MyPhotos::IndexKey);
    // substr(1) drops the opening bracket of the stored list, so "[{kept}]" becomes "{kept}]" and
    // the joined text is one valid list of three. That needs the stored list to hold an entry,
    // which the block above sees to.
    store->SetString(
        MyPhotos::IndexKey,
        "[{\"id\":\"../../etc\",\"name\":\"evil\"},{\"id\":\"p9\",\"name\":\"gone\"}," + whole.substr(1));
    MyPhotos photos(dataDir.get(), log);
    ASSERT_EQ(photos.Entries().size(), 1u);
    EXPECT_EQ(photos.Entries()[0].name, "kept.jpg");
    EXPECT_TRUE(Warned("skipped"));
}

TEST_F(MyPhotosTest, APhotosFolderThatCannotBeWrittenAddsNothingHalfWay) {
    // A file where the folder should be: no copy can be written under it.
    { std::ofstream(root / "data" / "photos") << "in the way"; }
    MyPhotos photos(dataDir.get(), log);
    // The picture itself is good, so Add gets as far as writing. The entry and the stored list
    // must then not be there without their files.
    auto added = photos.Add(Write("a.jpg", PictureBytes(300, 200, 12)));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), "a.jpg was not added: the copy cannot be written");
    EXPECT_TRUE(photos.Entries().empty());
    EXPECT_FALSE(store->HasKey(MyPhotos::IndexKey));
}

TEST_F(MyPhotosTest, WithoutADataDirectoryNothingIsAdded) {
    // A null data directory is accepted here and reported only by Add.
    MyPhotos photos(nullptr, log);
    auto added = photos.Add(Write("a.jpg", PictureBytes(30, 20, 13)));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), "a.jpg was not added: there is no data directory");
}

TEST_F(MyPhotosTest, AFolderGivesItsPicturesByNameAndCountsTheRest) {
    const fs::path album = root / "outside" / "album";
    fs::create_directories(album / "inner");
    // Each file holds just "x", so the choice is made by extension, in either case, and not by
    // content. They are created out of order to show the sorting.
    for (const char* name : {"b.JPG", "a.png", "c.jpeg", "notes.txt", "movie.mp4"})
        std::ofstream(album / name) << "x";
    std::size_t skipped = 0;
    const auto files = MyPhotos::PicturesIn(album, &skipped);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].filename(), "a.png");
    EXPECT_EQ(files[1].filename(), "b.JPG");
    EXPECT_EQ(files[2].filename(), "c.jpeg");
    EXPECT_EQ(skipped, 2u) << "the subfolder is not counted";
    EXPECT_EQ(MyPhotos::PicturesIn(album / "a.png", &skipped).size(), 1u) << "a file is itself";
}

// The two names are std::string because the long case is put together at run time.
struct NameCase {
    const char* name;
    std::string file;
    std::string shown;
};

class MyPhotosShownName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MyPhotosShownName, IsTheFilesNameMadeSafeToShow) {
    EXPECT_EQ(MyPhotos::ShownName(GetParam().file), GetParam().shown);
}

// In the long case the accented letter takes bytes 80 and 81, and neither is in the result: the
// name ends after 79 letters, with an ellipsis and no half character. Each control character
// becomes one question mark, and a closing slash still gives the folder's name.
INSTANTIATE_TEST_SUITE_P(Names, MyPhotosShownName,
                         ::testing::Values(NameCase{"plain", "/home/me/cat.jpg", "cat.jpg"},
                                           NameCase{"control_characters", "/tmp/a\nb\tc\x1b.jpg",
                                                    "a?b?c?.jpg"},
                                           NameCase{"long_cut_on_a_character",
                                                    "/tmp/" + std::string(79, 'x') + "\xC3\xA9" + "tail.jpg",
                                                    std::string(79, 'x') + "\xE2\x80\xA6"},
                                           NameCase{"a_folder", "/tmp/album/", "album"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
