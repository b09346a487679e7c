/*
 * Runs PictureCache in a headless engine against a local web server, with its files in a temporary
 * folder. A test starts a LoadPicture task on a host component and steps the engine until the
 * callback has run. A picture already in the cache is delivered inside StartTask; one that is
 * absent goes through a request first. Results are judged from the texture delivered, the files on
 * disk and the number of requests the server saw. Files that a test plants in the cache have to be
 * there before the load starts.
 */
#include "catalogue/picture_cache.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "outside_time.h"
#include "platform/component.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/picture_codec.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "support/local_web_server.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Adds nothing of its own: tasks are started on a component, and this is the plainest one.
class Host : public Component {};

// Two calls with the same size are taken to give the same bytes: a test compares the length of one
// result with the file downloaded from another.
std::string PngOf(int width, int height) {
    Picture picture(width, height);
    auto bytes = PictureCodec::EncodePng(picture).value();
    return std::string(bytes.begin(), bytes.end());
}

// Owns the server, the engine and the cache for one test. The callbacks in the tests write to
// local variables by reference, so a load should have delivered, or been stopped, before those
// variables go out of scope.
class PictureCacheTest : public ::testing::Test {
protected:
    PictureCacheTest() {
        EngineOptions o = EngineOptions::HeadlessFixedStep();
        o.dataDir = _dir.string();
        engine = std::make_unique<Engine>(o);
        engine->GetHttp().ForceNetwork(true);
        host = engine->Tree().CreateObject("host")->AddComponent<Host>();
        cache.emplace(*engine);
        // The default answer is 40 by 30. A test that plants its own cache file uses another size,
        // such as 12 by 8, so the width tells where a picture came from.
        server.Set("/Cats_7/c1s.jpg", test::LocalWebServer::Body(PngOf(40, 30)));
    }
    // Members are destroyed in reverse order, which would take the cache before the engine.
    // Resetting the engine here ends it and its tasks while the cache, the server and the folder
    // still exist.
    ~PictureCacheTest() override { engine.reset(); }

    // Steps until done() or the limit of game seconds.
    template <class F>
    void RunUntil(F done, float seconds = 10) {
        // Also returns when the time is up, so the caller must check the outcome itself. Ten
        // seconds are at most 600 steps; time spent on an open request is not counted.
        test::StepUntil(*engine, done, seconds);
    }
    fs::path CacheFile(const std::string& folder, const std::string& file) const {
        // Only for names the cache accepts: for others GetLocalPath gives an error, and there is
        // no value to take.
        return cache->GetLocalPath(folder, file).value();
    }
    // A missing folder counts as empty. Names that begin with a dot are included, which the checks
    // for temporary files need. The order is the file system's, so compare whole lists only where
    // one name is expected.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        return names;
    }

    // Declared first because _dir is initialised from it, and so destroyed last, after everything
    // that keeps files there.
    test::TempFolder _folder{"pieceful_cache"};
    const fs::path _dir = _folder.Path();
    test::LocalWebServer server;
    std::unique_ptr<Engine> engine;
    // Belongs to the engine's object tree and is not valid once the engine is reset.
    Host* host = nullptr;
    // Optional because it needs an engine, which exists only once the constructor's body has run.
    std::optional<PictureCache> cache;
};

TEST_F(PictureCacheTest, AMissIsDownloadedCachedAndDelivered) {
    std::shared_ptr<Texture> got;
    // Counted as well as kept, so that a delivery of nothing, or a second delivery, would show.
    int calls = 0;
    host->StartTask(cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) {
        got = t;
        ++calls;
    }));
    EXPECT_EQ(calls, 0) << "nothing is cached yet";
    RunUntil([&] { return calls > 0; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Width(), 40);
    EXPECT_TRUE(fs::exists(CacheFile("Cats", "c1s.jpg")));
    EXPECT_EQ(FilesIn(CacheFile("Cats", "c1s.jpg").parent_path()), std::vector<std::string>{"c1s.jpg"})
        << "no temporary file is left beside it";
    EXPECT_EQ(calls, 1);
}

// A full-size picture may be let go while it is not shown: it is read again from its cache file,
// whether it came from the network or from the cache; an icon is small and stays as it is.
TEST_F(PictureCacheTest, AFullSizePictureCanBeLetGoAndReadAgainFromItsCacheFile) {
    // Marked before the first load, since it decides how the picture is treated: the icon cannot
    // be remade, the other picture can.
    cache->MarkIcons({{"Cats", "icon.png"}});
    server.Set("/Cats_7/icon.png", test::LocalWebServer::Body(PngOf(8, 6)));
    // Both rounds make the same calls. The first finds an empty cache and downloads, and its files
    // serve the second.
    for (const char* road : {"network", "cache"}) {
        std::shared_ptr<Texture> got, icon;
        host->StartTask(
            cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
        host->StartTask(cache->LoadPicture(server.Url("/Cats_7/icon.png"), "Cats", "icon.png",
                                           [&](auto t) { icon = t; }));
        RunUntil([&] { return got && icon; });
        ASSERT_TRUE(got && icon) << road;
        EXPECT_FALSE(icon->CanRemake()) << road;
        ASSERT_TRUE(got->CanRemake()) << road;
        // The pixels are dropped first, so a width of 40 afterwards can only come from reading the
        // file again.
        got->ReleasePixels();
        ASSERT_TRUE(got->RemakePixels().ok()) << road;
        EXPECT_EQ(got->Pixels().Width(), 40) << road;
    }
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 1) << "the second came from the cache";
    // Gone from the cache by the time it is needed: said, and nothing is made.
    std::shared_ptr<Texture> got;
    // The third load is a hit and is delivered at once, so no stepping is needed before the check.
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    ASSERT_TRUE(got);
    got->ReleasePixels();
    fs::remove(CacheFile("Cats", "c1s.jpg"));
    const auto made = got->RemakePixels();
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.error().find("c1s.jpg"), std::string::npos) << made.error();
    EXPECT_TRUE(got->Pixels().Empty());
}

TEST_F(PictureCacheTest, ANameThatIsNotPlainIsShownButNeverStored) {
    // A leading dot, which is how the cache's own temporary files begin, a parent folder, and a
    // backslash.
    for (const auto& [folder, file] : std::vector<std::pair<std::string, std::string>>{
             {"Cats", ".c1s.jpg"}, {"..", "c1s.jpg"}, {"Ca\\ts", "c1s.jpg"}}) {
        std::shared_ptr<Texture> got;
        bool called = false;
        host->StartTask(cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), folder, file, [&](auto t) {
            got = t;
            called = true;
        }));
        RunUntil([&] { return called; });
        EXPECT_TRUE(got) << folder << "/" << file << " is still shown";
        EXPECT_FALSE(cache->GetLocalPath(folder, file).ok()) << folder << "/" << file;
    }
    std::vector<std::string> written;
    // Searches the whole data folder and not just the cache's part of it, so a file that landed
    // one level up through ".." would be found too.
    for (const auto& e : fs::recursive_directory_iterator(_dir))
        if (e.is_regular_file() && e.path().filename().string().find("c1s") != std::string::npos)
            written.push_back(fs::relative(e.path(), _dir).string());
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(written.empty()) << written.front();
}

TEST_F(PictureCacheTest, AHitIsDeliveredBeforeStartTaskReturnsWithoutARequest) {
    const std::string png = PngOf(12, 8);
    fs::create_directories(CacheFile("Cats", "c1s.jpg").parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load opens it.
    std::ofstream(CacheFile("Cats", "c1s.jpg"), std::ios::binary) << png;
    std::shared_ptr<Texture> got;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Width(), 12);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 0);
}

TEST_F(PictureCacheTest, ACacheFileThatDoesNotDecodeIsDeletedAndFetchedAgain) {
    const std::string png = PngOf(40, 30);
    fs::create_directories(CacheFile("Cats", "c1s.jpg").parent_path());
    // What a writer killed half-way without the rename would have left.
    std::ofstream(CacheFile("Cats", "c1s.jpg"), std::ios::binary) << png.substr(0, png.size() / 2);
    std::shared_ptr<Texture> got;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    // The broken file is not delivered and counts as a miss, so the picture has to wait for the
    // network.
    EXPECT_FALSE(got);
    RunUntil([&] { return got != nullptr; });
    ASSERT_TRUE(got);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 1);
    // The full length shows that the download took the place of the half file.
    EXPECT_EQ(fs::file_size(CacheFile("Cats", "c1s.jpg")), png.size());
}

// Before, a folder there aborted the start (a read of its "size") and a pipe hung it.
TEST_F(PictureCacheTest, AFolderOrAPipeWhereACacheFileBelongsIsNoHitAndThePictureStillArrives) {
    for (const char* kind : {"folder", "pipe"}) {
        const fs::path file = CacheFile("Cats", "c1s.jpg");
        // The first round may have left a folder or a cached picture here. mkfifo fails if the
        // name is taken.
        fs::remove_all(file);
        fs::create_directories(file.parent_path());
        // The folder is not empty, so neither a plain remove nor a rename over it can clear the
        // name. Opening a pipe to read would wait for a writer that never comes.
        if (std::string(kind) == "folder")
            fs::create_directories(file / "inside");
        else
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        std::shared_ptr<Texture> got;
        host->StartTask(
            cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
        RunUntil([&] { return got != nullptr; });
        ASSERT_TRUE(got) << kind;
        EXPECT_EQ(got->Width(), 40) << kind;
    }
}

TEST_F(PictureCacheTest, PastItsCapTheLeastRecentlyUsedPicturesGo) {
    const std::string png = PngOf(40, 30);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        server.Set(std::string("/Cats_7/") + name, test::LocalWebServer::Body(png));
    // Room for three and a half pictures: the fourth goes over, and one must go.
    cache->SetMaxBytes(3 * png.size() + png.size() / 2);
    // ASSERT_TRUE returns only from this lambda: a load that fails is reported, but the test
    // itself goes on.
    auto load = [&](const char* name) {
        std::shared_ptr<Texture> got;
        host->StartTask(cache->LoadPicture(server.Url(std::string("/Cats_7/") + name), "Cats", name,
                                           [&](auto t) { got = t; }));
        RunUntil([&] { return got != nullptr; });
        ASSERT_TRUE(got) << name;
    };
    load("a.png");
    load("b.png");
    load("c.png");
    // Distinct ages whatever the file system's clock grain: a oldest, then b, then c.
    const auto now = fs::file_time_type::clock::now();
    // The modification time stands for the last use, so setting it by hand sets the order in which
    // pictures are dropped.
    fs::last_write_time(CacheFile("Cats", "a.png"), now - std::chrono::hours(3));
    fs::last_write_time(CacheFile("Cats", "b.png"), now - std::chrono::hours(2));
    fs::last_write_time(CacheFile("Cats", "c.png"), now - std::chrono::hours(1));
    // The order of use changes from a, b, c to b, c, a, so b is the one to go when d arrives.
    load("a.png");  // a hit: a is now the most recently used
    EXPECT_EQ(server.Requests("/Cats_7/a.png"), 1);
    load("d.png");
    EXPECT_TRUE(cache->IsCached("Cats", "a.png")) << "used last but one";
    EXPECT_FALSE(cache->IsCached("Cats", "b.png")) << "used least recently";
    EXPECT_TRUE(cache->IsCached("Cats", "c.png"));
    EXPECT_TRUE(cache->IsCached("Cats", "d.png")) << "the new file stays";
}

TEST_F(PictureCacheTest, TheSweepAtStartRemovesUnfinishedWritesAndTrimsToTheCap) {
    // No file named x is made; the name only serves to get the path of the pack's folder.
    const fs::path folder = CacheFile("Cats", "x").parent_path();
    fs::create_directories(folder);
    // These 14 bytes would fit under the cap beside kept.png, so the file has to go because it is
    // an unfinished write and not for lack of room.
    std::ofstream(folder / ".c1s.jpg.tmp-4242-0") << "half a picture";
    std::ofstream(folder / "kept.png") << std::string(100, 'k');
    std::ofstream(folder / "old.png") << std::string(100, 'o');
    fs::last_write_time(folder / "old.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The two pictures make 200 bytes. Dropping old.png, an hour older, leaves 100, which fits, so
    // the sweep stops there.
    cache->SetMaxBytes(150);
    cache->Sweep();
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.png"});
}

TEST_F(PictureCacheTest, ALeftoverTemporaryFileIsNoHit) {
    const fs::path folder = CacheFile("Cats", "c1s.jpg").parent_path();
    fs::create_directories(folder);
    std::ofstream(folder / ".c1s.jpg.tmp-999-0", std::ios::binary) << PngOf(40, 30).substr(0, 20);
    EXPECT_FALSE(cache->IsCached("Cats", "c1s.jpg"));
    bool done = false;
    // The lambda captures nothing on purpose. It is a temporary, gone after this statement, and a
    // coroutine would find its captures gone with it; parameters are kept in the coroutine's own
    // frame. The cache and the flag are references and must outlive the task.
    host->StartTask([](const PictureCache& c, std::string url, bool& flag) -> Task {
        co_await c.LoadPictureToLocal(url, "Cats", "c1s.jpg");
        flag = true;
    }(*cache, server.Url("/Cats_7/c1s.jpg"), done));
    RunUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 1);
    EXPECT_TRUE(cache->IsCached("Cats", "c1s.jpg"));
}

TEST_F(PictureCacheTest, AFailedCacheWriteStillDelivers) {
    // A file where the pack's folder should be: the cache cannot be written.
    fs::create_directories(CacheFile("Cats", "c1s.jpg").parent_path().parent_path());
    // A plain file now holds the folder's name, so creating the folder and writing into it both
    // fail. The picture must still be delivered from the bytes received.
    std::ofstream(CacheFile("Cats", "c1s.jpg").parent_path()) << "in the way";
    std::shared_ptr<Texture> got;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    RunUntil([&] { return got != nullptr; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Height(), 30);
}

TEST_F(PictureCacheTest, FailedRequestsAreRepeatedWithAGrowingPauseUntilOneSucceeds) {
    // The 3 makes the first three requests fail, so the fourth is the first to bring the picture.
    server.Set("/Cats_7/c1s.jpg", test::LocalWebServer::Body(PngOf(40, 30), 3));
    std::shared_ptr<Texture> got;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    // Pauses of at least 0.15, 0.3 and 0.6 s: the fourth request is not sent before 1.05 s of game time.
    RunUntil([&] { return server.Requests("/Cats_7/c1s.jpg") >= 4; }, 1.0f);
    // At most three and not exactly three: the pauses are lower bounds, and longer ones would
    // leave fewer requests within the first second.
    EXPECT_LE(server.Requests("/Cats_7/c1s.jpg"), 3);
    EXPECT_FALSE(got);
    RunUntil([&] { return got != nullptr; });
    ASSERT_TRUE(got);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 4);
}

TEST_F(PictureCacheTest, AMissingPictureIsAskedForOnceAndDeliveredAsNothing) {
    bool called = false;
    std::shared_ptr<Texture> got;
    host->StartTask(cache->LoadPicture(server.Url("/Cats_7/gone.jpg"), "Cats", "gone.jpg", [&](auto t) {
        called = true;
        got = t;
    }));
    // The condition never holds, so the full 30 game seconds run even after the delivery, and a
    // repeated request would be counted.
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
    EXPECT_EQ(server.Requests("/Cats_7/gone.jpg"), 1);
}

TEST_F(PictureCacheTest, AThrottledPictureWaitsForItsRetryAfter) {
    auto route = test::LocalWebServer::Body("");
    route.status = 503;
    route.headers["Retry-After"] = "20";
    server.Set("/Cats_7/c1s.jpg", route);
    std::shared_ptr<Texture> got;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto t) { got = t; }));
    // Half a second short of the 20 the server asked for, which is 1170 steps. A pause of the
    // usual length would have sent a second request long before.
    RunUntil([] { return false; }, 19.5f);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 1);
    server.Set("/Cats_7/c1s.jpg", test::LocalWebServer::Body(PngOf(40, 30)));
    // One more second takes the total to 20.5, just past the wait. The route was changed in
    // between, so the repeated request succeeds.
    RunUntil([&] { return got != nullptr; }, 1);
    EXPECT_TRUE(got);
}

TEST_F(PictureCacheTest, AfterAnHttpsCatalogueNoPictureIsFetchedOverHttp) {
    cache->RequireHttps(true);
    bool called = false;
    host->StartTask(cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg",
                                       [&](auto t) { called = t == nullptr; }));
    RunUntil([&] { return called; });
    EXPECT_TRUE(called);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 0);
}

TEST_F(PictureCacheTest, APictureOverThePixelLimitIsDeliveredAsNothingAndNotCached) {
    // A PNG header that claims 20000 × 20000 pixels.
    std::string png = PngOf(1, 1);
    // PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and is written as 00 00
    // 4E 20.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    // The width is at byte 16, after the 8-byte signature and the 4-byte length and 4-byte type of
    // the first chunk; the height follows at 20. Decoded at four bytes a pixel, the claimed size
    // would take 1.6 GB.
    put32(16, 20000);
    put32(20, 20000);
    server.Set("/Cats_7/big.png", test::LocalWebServer::Body(png));
    bool called = false;
    std::shared_ptr<Texture> got;
    host->StartTask(cache->LoadPicture(server.Url("/Cats_7/big.png"), "Cats", "big.png", [&](auto t) {
        called = true;
        got = t;
    }));
    RunUntil([&] { return called; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
    EXPECT_FALSE(cache->IsCached("Cats", "big.png"));
}

TEST_F(PictureCacheTest, IconsThatDecodeToHugePicturesArriveReducedFromTheNetworkAndTheCache) {
    // A file of some 65 KB that holds 4096 x 4096 pixels: 64 MB each when decoded whole.
    const auto huge = PictureCodec::EncodePng(Picture(4096, 4096)).value();
    // Makes sure that the file itself is small, so that only the decoded size can be the reason
    // for reducing it.
    ASSERT_LT(huge.size(), 100u * 1024);
    const std::string body(huge.begin(), huge.end());
    constexpr int Icons = 3;
    std::vector<std::pair<std::string, std::string>> marked;
    for (int i = 0; i < Icons; ++i) {
        const std::string name = "icon" + std::to_string(i) + ".png";
        server.Set("/Cats_7/" + name, test::LocalWebServer::Body(body));
        marked.emplace_back("Cats", name);
    }
    server.Set("/Cats_7/photo.png", test::LocalWebServer::Body(body));
    cache->MarkIcons(marked);
    // The first round downloads the icons and the second reads the files it left, so the reduction
    // is checked on both ways in.
    for (bool fromCache : {false, true}) {
        std::vector<std::shared_ptr<Texture>> got(Icons);
        for (int i = 0; i < Icons; ++i) {
            const std::string name = "icon" + std::to_string(i) + ".png";
            // i is captured by value because the loop has moved on when a download is delivered.
            // The vector already has its full size, so each callback writes to a slot of its own.
            host->StartTask(cache->LoadPicture(server.Url("/Cats_7/" + name), "Cats", name,
                                               [&got, i](auto t) { got[static_cast<std::size_t>(i)] = t; }));
        }
        RunUntil(
            [&] { return std::all_of(got.begin(), got.end(), [](const auto& t) { return t != nullptr; }); });
        std::size_t bytes = 0;
        for (const auto& t : got) {
            ASSERT_TRUE(t);
            // One eighth of 4096 on each side: 64 MB of pixels become 1 MB for each icon, 3 MB for
            // the three.
            EXPECT_EQ(t->Width(), 512);
            EXPECT_EQ(t->Height(), 512);
            bytes += t->Pixels().ByteSize();
        }
        EXPECT_LE(bytes, static_cast<std::size_t>(Icons * PictureCache::IconMaxPixels * 4)) << fromCache;
    }
    EXPECT_EQ(server.Requests("/Cats_7/icon0.png"), 1) << "the second round came from the cache";
    // The full-size picture of the same bytes is no icon: it comes whole.
    std::shared_ptr<Texture> photo;
    host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/photo.png"), "Cats", "photo.png", [&](auto t) { photo = t; }));
    RunUntil([&] { return photo != nullptr; });
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 4096);
}

TEST_F(PictureCacheTest, StoppingTheTaskWhileItWaitsDeliversNothingLater) {
    // No failures, but an answer held back for 300 ms, which leaves time to stop the task while it
    // waits.
    server.Set("/Cats_7/c1s.jpg",
               test::LocalWebServer::Body(PngOf(40, 30), 0, std::chrono::milliseconds(300)));
    bool called = false;
    auto handle = host->StartTask(
        cache->LoadPicture(server.Url("/Cats_7/c1s.jpg"), "Cats", "c1s.jpg", [&](auto) { called = true; }));
    // A plain step instead of RunUntil, which would stay with the open request until it was
    // answered.
    engine->Step();
    handle.Stop();
    // Longer than the server's 300 ms, so the answer would have had time to arrive; the steps
    // after it would then have delivered it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 10; ++i) engine->Step();
    EXPECT_FALSE(called);
    EXPECT_EQ(engine->GetHttp().Pending(), 0u);
}

TEST_F(PictureCacheTest, ACachedPictureNeedsNoRequestToBeLocal) {
    fs::create_directories(CacheFile("Cats", "c1s.jpg").parent_path());
    std::ofstream(CacheFile("Cats", "c1s.jpg"), std::ios::binary) << PngOf(4, 4);
    bool done = false;
    host->StartTask([](const PictureCache& c, std::string url, bool& flag) -> Task {
        co_await c.LoadPictureToLocal(url, "Cats", "c1s.jpg");
        flag = true;
    }(*cache, server.Url("/Cats_7/c1s.jpg"), done));
    // True without a single engine step: with the file in place the task runs to its end inside
    // StartTask.
    EXPECT_TRUE(done);
    EXPECT_EQ(server.Requests("/Cats_7/c1s.jpg"), 0);
}

TEST_F(PictureCacheTest, ARunKilledDuringACacheWriteLeavesNoPartialHit) {
    const fs::path file = CacheFile("Cats", "big.jpg");
    fs::create_directories(file.parent_path());
    // Large enough for the write to take a while, so that the parent can catch the child in the
    // middle of it.
    constexpr std::size_t Size = 128u * 1024 * 1024;
    const pid_t child = ::fork();
    // The child works on its own copy of the fixture. It leaves through _exit so that no
    // destructor runs there, which would otherwise delete the folder that the parent is watching.
    if (child == 0) {
        std::vector<std::uint8_t> bytes(Size, 0xAB);
        (void)cache->Store(file, bytes);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Kill it as soon as its write is under way (the temporary file has appeared).
    bool writing = false;
    // Gives up after 20000 rounds of at least 100 microseconds, about two seconds, so a child that
    // never writes cannot hang the test.
    for (int i = 0; i < 20000 && !writing; ++i) {
        for (const std::string& name : FilesIn(file.parent_path())) writing = writing || name.front() == '.';
        if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(child, SIGKILL);
    // Waiting for the child, and not only signalling it, makes sure that it has ended before the
    // files are examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(writing) << "the write was not seen under way";
    // Either the write was cut (no hit) or it had finished whole just before: never a part.
    if (cache->IsCached("Cats", "big.jpg")) {
        EXPECT_EQ(fs::file_size(file), Size);
    } else {
        // A temporary file may still lie in the folder, but the cache must not list it as a
        // picture.
        EXPECT_TRUE(cache->List().empty());
    }
}

TEST_F(PictureCacheTest, OnlyFilesUnderATrustedCatalogueFolderAreRead) {
    EXPECT_FALSE(cache->IsTrustedFile("file:///r/catalogue/Nature_50/a.jpg"))
        << "nothing is trusted at first";
    // Copied before the folder is named, so the check on the copy below shows that the setting is
    // shared and not copied by value.
    const PictureCache copy = *cache;
    cache->TrustFilesUnder("file:///r/catalogue/");
    EXPECT_TRUE(copy.IsTrustedFile("file:///r/catalogue/Nature_50/a.jpg")) << "copies share the trust";
    // Begins with the right folder but leaves it again through "..", so comparing the start of the
    // address is not enough.
    EXPECT_FALSE(copy.IsTrustedFile("file:///r/catalogue/../secret/a.jpg"));
    EXPECT_FALSE(copy.IsTrustedFile("file:///etc/passwd"));
    EXPECT_FALSE(copy.IsTrustedFile("http://r/catalogue/a.jpg"));

    // An untrusted file address is refused by the HTTP layer: delivered as nothing, never read.
    bool called = false;
    std::shared_ptr<Texture> got;
    host->StartTask(cache->LoadPicture("file:///etc/hostname", "Cats", "x.png", [&](auto t) {
        called = true;
        got = t;
    }));
    // The request ends without an answer worth repeating, so the callback comes well within these
    // five seconds.
    RunUntil([&] { return called; }, 5);
    EXPECT_TRUE(called) << "a refusal is final, not repeated";
    EXPECT_FALSE(got);
}

// Needs neither engine nor server, hence no fixture. Without a size the sprite covers the whole
// texture, 400 by 288, which is 4 by 2.88 units at 100 pixels a unit; with a size it takes that
// part, starting at the left edge.
TEST(PictureCacheSprites, NoPictureGivesNoImageAndAPictureItsCentredImage) {
    EXPECT_EQ(PictureCache::CreateSprite(nullptr), nullptr);
    auto texture = std::make_shared<Texture>(Picture(400, 288));
    auto whole = PictureCache::CreateSprite(texture);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect.width, 400);
    EXPECT_EQ(whole->pivot.x, 0.5f);
    EXPECT_EQ(whole->pixelsPerUnit, 100);
    auto part = PictureCache::CreateSprite(texture, 100, 50);
    EXPECT_EQ(part->rect.height, 50);
    EXPECT_EQ(part->rect.x, 0);
}

}  // namespace
}  // namespace pf
