/*
 * Drives the catalogue holder, GalleryData, against a web server run by the test: waiting for an
 * address, fetching, retrying or giving up, and preloading icons into the picture cache. A typical
 * test sets routes, makes a holder, steps the engine until a condition holds and then judges by
 * the server's request counts and by the log lines and toasts the fixture collects. Nothing moves
 * unless the engine is stepped, so hooks and settings can be put in place between making the
 * holder and the first step. The holder is reached through one static handle, which the fixture
 * clears between tests.
 */
#include "catalogue/gallery_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outside_time.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "services/test_context.h"
#include "support/local_web_server.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// The orders in here differ on purpose: Zoo comes first in the document but Art has the higher
// order, Zoo's icons are not in name order, and Art's second photo outranks its first. The
// relative base leads to the server's root from /puzzle/icons/v4 and from /v4 alike, since steps
// above the root have nowhere to go, so icons are found at /Art_5/d_s in both.
const char* const TwoPacks = R"({"u":"../..","p":[
    {"n":"Zoo","o":1,"p":[{"ic":"b_s","im":"b"},{"ic":"a_s","im":"a"}]},
    {"n":"Art","o":5,"p":[{"ic":"c_s","im":"c","o":2},{"ic":"d_s","im":"d","o":3}]}]})";

class GalleryDataTest : public ::testing::Test {
protected:
    GalleryDataTest() {
        EngineOptions o = EngineOptions::HeadlessFixedStep();
        o.dataDir = _dir.string();
        engine = std::make_unique<Engine>(o);
        context.emplace(*engine);
        // Sets the network state by hand, so that a test can later turn it off and on through the
        // same call.
        engine->GetHttp().ForceNetwork(true);
        // The sink writes into a member of the fixture, so the fixture's list must live as long as
        // the engine can log.
        engine->GetLog().AddSink([this](LogLevel level, std::string_view text) {
            lines.push_back(std::string(Log::LevelName(level)) + ": " + std::string(text));
        });
    }
    ~GalleryDataTest() override {
        // The context is built on the engine and has to go before it. The engine is reset by hand
        // because the log sink writes to lines, which is declared after the engine and would
        // otherwise be destroyed first.
        context.reset();
        engine.reset();
        // The handle is static and outlasts the fixture; left set, it would carry this test's
        // holder over to the next test.
        GalleryData::instance = {};
    }

    GalleryData* MakeHolder(std::string url) {
        auto* holder = engine->Tree().CreateObject("GalleryData")->AddComponent<GalleryData>();
        // The url is captured by value because it is a parameter of this call. The flag is read
        // through this at each call, so a test can change addressReady after the holder was made;
        // no value means that the address is not known yet.
        holder->catalogueAddress = [this, url]() -> std::optional<std::string> {
            if (!addressReady) return std::nullopt;
            return url;
        };
        holder->showMessage = [this](const std::string& text, float) { toasts.push_back(text); };
        return holder;
    }
    // Reaching the time limit is not reported, so callers check their condition again afterwards.
    // With a condition that is never true this lets the time pass, which is how the tests show
    // that nothing more was requested.
    template <class F>
    void RunUntil(F done, float seconds = 10) {
        test::StepUntil(*engine, done, seconds);
    }
    // Steps until done() or a limit of real time (for servers that take their time).
    template <class F>
    void RunForReal(F done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        // The condition is tested before the clock and before a step, so one that already holds
        // costs no frame.
        for (auto end = std::chrono::steady_clock::now() + limit;
             !done() && std::chrono::steady_clock::now() < end;) {
            engine->Step();
            // Gives the server's threads real time to answer; without the pause the loop would
            // spin through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    // Matches at position 0 only, so the start must include the level, as in "error: Can't get".
    int CountStartingWith(const std::string& start) const {
        int n = 0;
        for (const auto& l : lines) n += l.rfind(start, 0) == 0;
        return n;
    }

    test::TempFolder _folder{"pieceful_gallery"};
    // Initialised from _folder, so it has to be declared after it. The folder itself, being
    // declared before the engine, is removed after the engine is gone.
    const fs::path _dir = _folder.Path();
    std::unique_ptr<Engine> engine;
    std::optional<test::TestContext> context;
    test::LocalWebServer server;
    bool addressReady = true;
    std::vector<std::string> lines;
    std::vector<std::string> toasts;
};

TEST_F(GalleryDataTest, WaitsForTheAddressThenLoadsThePacksInDocumentOrderWithSortedPhotos) {
    server.Set("/puzzle/icons/v4", test::LocalWebServer::Body(TwoPacks));
    addressReady = false;
    GalleryData* holder = MakeHolder(server.Url("/puzzle/icons/v4?day=4"));
    // Half a second of stepping with the address withheld; the holder must keep asking for the
    // address without sending a request.
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(server.Requests("/puzzle/icons/v4"), 0) << "nothing is fetched before the address is known";
    addressReady = true;
    RunUntil([&] { return holder->IsLoaded(); });
    ASSERT_TRUE(holder->IsLoaded());
    const auto& packs = *holder->PackList();
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0].Name, "Zoo");
    EXPECT_EQ(packs[2].Name, "My Photos") << "the player's own pack comes after the document's";
    // Art's d_s is second in the document but has order 3 against 2 for c_s, so it leads after
    // sorting.
    EXPECT_EQ(packs[1].Photos[0].IconName, "d_s");
    EXPECT_EQ(packs[1].Photos[0].IconUrl, server.Url("/Art_5/d_s"))
        << "the relative base follows the document";
    EXPECT_TRUE(toasts.empty());
}

TEST_F(GalleryDataTest, AFailingServerIsRetriedWithTheErrorOnceAndTheToastFromTheFourthFailure) {
    // The route fails five times before it gives the document, so the sixth request is the one
    // that loads.
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks, 5));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([&] { return holder->IsLoaded(); }, 20);
    ASSERT_TRUE(holder->IsLoaded());
    EXPECT_EQ(server.Requests("/v4"), 6);
    EXPECT_EQ(holder->TryCount(), 6);
    // Five failures in a row leave one error line, while toasts start at the fourth failure, which
    // makes two. The successful attempt counts as a try as well, hence 6.
    EXPECT_EQ(CountStartingWith("error: Can't get json content from server: "), 1);
    EXPECT_EQ(toasts.size(), 2u) << "failures 4 and 5";
}

TEST_F(GalleryDataTest, WithTheNetworkOffEveryFailureToastsAndTheCatalogueLoadsWhenItReturns) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    engine->GetHttp().ForceNetwork(false);
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    // With the network off the toasts do not wait for a fourth failure: three failures are enough
    // for three of them.
    RunUntil([&] { return toasts.size() >= 3; });
    EXPECT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0], "No internet connection");
    EXPECT_FALSE(holder->IsLoaded());
    engine->GetHttp().ForceNetwork(true);
    RunUntil([&] { return holder->IsLoaded(); });
    EXPECT_TRUE(holder->IsLoaded());
    // Still one line after the network returned and the catalogue loaded, so the run of failures
    // was logged once.
    EXPECT_EQ(CountStartingWith("error: Can't get json content from server: "), 1);
}

struct RejectCase {
    const char* name;
    std::string body;
    bool plainLine;  // the reading failure is logged before the warning
};

class GalleryDataRejects : public GalleryDataTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(GalleryDataRejects, AnUnusableDocumentIsNeverFetchedAgain) {
    server.Set("/v4", test::LocalWebServer::Body(GetParam().body));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    // First waits for the rejection itself, then gives the holder another second in which a
    // repeated fetch or warning would show up.
    RunUntil([&] { return Count("warning: Json content is empty or incorrect format") > 0; });
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Count("warning: Json content is empty or incorrect format"), 1);
    EXPECT_EQ(server.Requests("/v4"), 1);
    EXPECT_FALSE(holder->IsLoaded());
    EXPECT_EQ(CountStartingWith("line: Catalogue:") > 0, GetParam().plainLine);
}

// A missing or empty pack list is readable, so the reader logs no failure, yet a catalogue without
// packs is of no use to the holder and is rejected the same way. The other three fail in the
// reader: the text cut after 60 characters stops inside the first pack, one has no base address,
// and one came over HTTP but names a file address.
INSTANTIATE_TEST_SUITE_P(Cases, GalleryDataRejects,
                         ::testing::Values(RejectCase{"EmptyPackList", R"({"u":"http://h","p":[]})", false},
                                           RejectCase{"NoPackList", R"({"u":"http://h"})", false},
                                           RejectCase{"Truncated", std::string(TwoPacks).substr(0, 60), true},
                                           RejectCase{"NoBaseAddress", R"({"p":[{"n":"A","p":[]}]})", true},
                                           RejectCase{"FileBaseFromTheNetwork",
                                                      R"({"u":"file:///etc","p":[{"n":"A","p":[]}]})", true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(GalleryDataTest, AnOversizedDocumentIsRefusedAndNotFetchedAgain) {
    server.Set("/v4", test::LocalWebServer::Body(std::string(5 * 1024 * 1024, ' ')));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([&] { return Count("warning: Json content is empty or incorrect format") > 0; });
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(server.Requests("/v4"), 1);
    EXPECT_FALSE(holder->IsLoaded());
    // Unlike a failed request, this refusal leaves the warning alone and no line at error level.
    EXPECT_EQ(CountStartingWith("error: "), 0);
}

// The answer is held back for 700 ms of real time, so the loop has to be bound by the wall clock.
// A slow answer must not count as a failure, which one request in total shows.
TEST_F(GalleryDataTest, AStallingServerIsWaitedFor) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks, 0, std::chrono::milliseconds(700)));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunForReal([&] { return holder->IsLoaded(); });
    EXPECT_TRUE(holder->IsLoaded());
    EXPECT_EQ(server.Requests("/v4"), 1);
}

// A permanent refusal is asked for once, then again only when the network comes back or the
// player asks; before, every one of these was fetched again every 0.3 s for good.
struct StopCase {
    const char* name;
    int status;  // the answer's status, 0 for a redirect to file:///etc/passwd
};

class GalleryDataStops : public GalleryDataTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(GalleryDataStops, APermanentRefusalIsAskedForAgainOnlyWhenTheNetworkReturnsOrThePlayerAsks) {
    auto route = test::LocalWebServer::Body("");
    if (GetParam().status == 0)
        route.redirect = "file:///etc/passwd";
    else
        route.status = GetParam().status;
    server.Set("/v4", route);
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(server.Requests("/v4"), 1) << "in a minute";
    EXPECT_FALSE(holder->IsLoaded());
    EXPECT_EQ(CountStartingWith("error: Can't get json content from server: "), 1);

    engine->GetHttp().ForceNetwork(false);
    RunUntil([] { return false; }, 2);
    engine->GetHttp().ForceNetwork(true);
    // TryCount runs ahead of the server's count here: the first try was refused, the second was
    // made with the network off and did not reach the server, and the third came when the network
    // returned. Three tries therefore mean two requests.
    RunUntil([&] { return holder->TryCount() >= 3; }, 2);
    EXPECT_EQ(server.Requests("/v4"), 2) << "the network came back";

    holder->AskAgain();
    RunUntil([&] { return holder->TryCount() >= 4; }, 2);
    EXPECT_EQ(server.Requests("/v4"), 3) << "the player asked";
    // The route is replaced before asking again, so the same request that was refused before now
    // brings the document and ends the waiting.
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    holder->AskAgain();
    RunUntil([&] { return holder->IsLoaded(); }, 2);
    EXPECT_TRUE(holder->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Answers, GalleryDataStops,
                         ::testing::Values(StopCase{"NotFound", 404}, StopCase{"Gone", 410},
                                           StopCase{"Forbidden", 403}, StopCase{"RefusedRedirect", 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(GalleryDataTest, AFailingServerIsAskedLessAndLessOften) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks, 1000));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([] { return false; }, 60);
    // Pauses from 0.3 s doubling, each between half and all of its length: 8 or 9 requests in a
    // minute where a fixed 0.3 s pause made about 190.
    EXPECT_GE(server.Requests("/v4"), 8);
    // At full length the pauses end at 0.3, 0.9, 2.1, 4.5, 9.3, 18.9 and 38.1 s, and the next
    // would end at 76.5 s: seven repeats after the first request, 8 in all. At half length the
    // eighth pause ends at 38.25 s and the ninth at 76.65 s, which gives 9.
    EXPECT_LE(server.Requests("/v4"), 9);
    EXPECT_FALSE(holder->IsLoaded());
}

TEST_F(GalleryDataTest, AThrottledServerIsWaitedForAsLongAsItsRetryAfterSays) {
    auto route = test::LocalWebServer::Body("");
    route.status = 429;
    route.headers["Retry-After"] = "30";
    server.Set("/v4", route);
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    // Stops half a second short of the 30 s in the header; a holder using its ordinary pauses
    // would have asked again many times by now.
    RunUntil([] { return false; }, 29.5f);
    EXPECT_EQ(server.Requests("/v4"), 1);
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    RunUntil([&] { return holder->IsLoaded(); }, 1);
    EXPECT_TRUE(holder->IsLoaded());
    EXPECT_EQ(server.Requests("/v4"), 1) << "the route's count starts again";
}

TEST_F(GalleryDataTest, AServerThatComesUpLateIsReachedByTheRetries) {
    int port = 0;
    {
        // Takes a port the system considers free and gives it back at the end of the block, so the
        // holder's first tries meet a port where nothing listens. The late server then opens on
        // that same number.
        test::LocalWebServer probe;
        port = probe.Port();
    }
    GalleryData* holder = MakeHolder("http://127.0.0.1:" + std::to_string(port) + "/v4");
    RunUntil([&] { return holder->TryCount() >= 3; });
    EXPECT_FALSE(holder->IsLoaded());
    test::LocalWebServer late({}, port);
    late.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    RunUntil([&] { return holder->IsLoaded(); });
    EXPECT_TRUE(holder->IsLoaded());
}

// The order is by pack name and icon name together, so it is neither the document's, where Zoo
// comes first, nor the grid's, where d_s precedes c_s.
TEST_F(GalleryDataTest, IconsArePreloadedOneByOneInAscendingFullNameOrder) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    for (const char* path : {"/Zoo_1/a_s", "/Zoo_1/b_s", "/Art_5/c_s", "/Art_5/d_s"})
        server.Set(path, test::LocalWebServer::Body("\x89PNG\r\n\x1a\n"));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([&] { return holder->IsLoaded(); });
    bool done = false;
    // The coroutine gets the holder and the flag as parameters, not as captures: the lambda is a
    // temporary that is gone after this statement, and captures would go with it while the
    // coroutine is still suspended. Both references must stay valid until the flag is set.
    holder->StartTask([](GalleryData& h, bool& flag) -> Task {
        co_await h.LoadIconsToLocal();
        flag = true;
    }(*holder, done));
    RunUntil([&] { return done; });
    ASSERT_TRUE(done);
    const std::vector<std::string> expected{"/v4", "/Art_5/c_s", "/Art_5/d_s", "/Zoo_1/a_s", "/Zoo_1/b_s"};
    // Comparing the whole list also shows that the large pictures were not fetched.
    EXPECT_EQ(server.Asked(), expected);
    EXPECT_TRUE(holder->Pictures().IsCached("Zoo", "a_s"));
}

// The page's pre-download lets the screen's own requests go first: the first icon is asked for
// only once nothing has been under way for the quiet time, and a request that never ends holds
// it up no longer than the longest wait.
struct QuietCase {
    const char* name;
    std::chrono::milliseconds stall;  // of a request of the screen's, under way as the preload starts
    // True when the screen's request is expected to be answered before the first icon is asked
    // for.
    bool iconsAfterIt;
};
class GalleryDataQuiet : public GalleryDataTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(GalleryDataQuiet, ThePreloadWaitsForTheScreensOwnRequests) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    for (const char* path : {"/Zoo_1/a_s", "/Zoo_1/b_s", "/Art_5/c_s", "/Art_5/d_s"})
        server.Set(path, test::LocalWebServer::Body("\x89PNG\r\n\x1a\n"));
    server.Set("/shown", test::LocalWebServer::Body("\x89PNG\r\n\x1a\n", 0, GetParam().stall));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    holder->iconQuietSeconds = GalleryData::WebIconQuietSeconds;
    RunUntil([&] { return holder->IsLoaded(); });
    // Stays empty until the screen's request is answered, then holds how many requests the server
    // had seen by that moment.
    std::optional<std::size_t> askedWhenItCame;
    engine->GetHttp().Get(server.Url("/shown"),
                          [&](Result<HttpResponse>) { askedWhenItCame = server.Asked().size(); });
    bool done = false;
    holder->StartTask([](GalleryData& h, bool& flag) -> Task {
        co_await h.LoadIconsToLocal();
        flag = true;
    }(*holder, done));
    RunForReal([&] { return done; });
    ASSERT_TRUE(done);
    if (GetParam().iconsAfterIt) {
        ASSERT_TRUE(askedWhenItCame);
        // Two are the catalogue and the screen's own picture; a larger number would mean that an
        // icon had slipped in before the answer.
        EXPECT_EQ(*askedWhenItCame, 2u) << "an icon was asked for while the screen's request was under way";
    } else {
        // The preload finished while the 8 s answer was still outstanding, so the callback has not
        // run and the count is empty.
        EXPECT_FALSE(askedWhenItCame) << "the preload waited for a request that does not end";
    }
    EXPECT_EQ(server.Requests("/Zoo_1/b_s"), 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, GalleryDataQuiet,
                         ::testing::Values(QuietCase{"AShortOneGoesFirst", std::chrono::milliseconds(300),
                                                     true},
                                           QuietCase{"ANeverEndingOneHoldsItUpNoLongerThanTheLongestWait",
                                                     std::chrono::milliseconds(8000), false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(GalleryDataTest, AMissingOrFailingIconIsSkippedAndThePreloadGoesOn) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    // Art's c_s is missing (404), d_s fails every time; Zoo's come after them by name.
    server.Set("/Art_5/d_s", test::LocalWebServer::Body("\x89PNG\r\n\x1a\n", 1000));
    for (const char* path : {"/Zoo_1/a_s", "/Zoo_1/b_s"})
        server.Set(path, test::LocalWebServer::Body("\x89PNG\r\n\x1a\n"));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([&] { return holder->IsLoaded(); });
    bool done = false;
    holder->StartTask([](GalleryData& h, bool& flag) -> Task {
        co_await h.LoadIconsToLocal();
        flag = true;
    }(*holder, done));
    // Allows more time than the other preloads because the failing icon is tried several times
    // before it is given up.
    RunUntil([&] { return done; }, 30);
    ASSERT_TRUE(done);
    EXPECT_EQ(server.Requests("/Art_5/c_s"), 1);
    // A missing icon is asked for once, since a 404 will not change by repeating, but a server
    // failure is tried again up to the fixed number of attempts.
    EXPECT_EQ(server.Requests("/Art_5/d_s"), PictureCache::PreloadAttempts);
    EXPECT_TRUE(holder->Pictures().IsCached("Zoo", "a_s"));
    EXPECT_TRUE(holder->Pictures().IsCached("Zoo", "b_s"));
}

// Left as they are in an address, a hash or question mark would cut the name short and a percent
// sign would start an escape. The request must therefore carry them encoded, while the cache is
// asked with the plain names. The pack gives no order, so its folder ends in _0.
TEST_F(GalleryDataTest, NamesWithASpaceHashQuestionMarkOrPercentAreFetchedAndCached) {
    server.Set("/v4", test::LocalWebServer::Body(
                          R"({"u":"/pics","p":[{"n":"Nature 50","p":[
                              {"ic":"h#1_s.jpg","im":"h#1.jpg"},{"ic":"why?_s.jpg","im":"why?.jpg"},
                              {"ic":"100%_s.jpg","im":"100%.jpg"},{"ic":"a b_s.jpg","im":"a b.jpg"}]}]})"));
    // The server sees the names decoded, as they stand in the document.
    const std::vector<std::string> icons{"/pics/Nature 50_0/100%_s.jpg", "/pics/Nature 50_0/a b_s.jpg",
                                         "/pics/Nature 50_0/h#1_s.jpg", "/pics/Nature 50_0/why?_s.jpg"};
    for (const std::string& path : icons) server.Set(path, test::LocalWebServer::Body("\x89PNG\r\n\x1a\n"));
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    RunUntil([&] { return holder->IsLoaded(); });
    ASSERT_TRUE(holder->IsLoaded());
    bool done = false;
    holder->StartTask([](GalleryData& h, bool& flag) -> Task {
        co_await h.LoadIconsToLocal();
        flag = true;
    }(*holder, done));
    RunUntil([&] { return done; });
    ASSERT_TRUE(done);
    // The icons follow in ascending name order, which here goes by the first characters: 1, a, h,
    // w.
    std::vector<std::string> expected{"/v4"};
    expected.insert(expected.end(), icons.begin(), icons.end());
    EXPECT_EQ(server.Asked(), expected);
    for (const char* icon : {"h#1_s.jpg", "why?_s.jpg", "100%_s.jpg", "a b_s.jpg"})
        EXPECT_TRUE(holder->Pictures().IsCached("Nature 50", icon)) << icon;
}

TEST_F(GalleryDataTest, TheHolderSweepsThePictureCacheWithItsCapWhenItStarts) {
    const fs::path folder = _dir / "pictures" / "Zoo";
    fs::create_directories(folder);
    std::ofstream(folder / ".a_s.tmp-99-1") << "killed half-way";
    // Three megabytes against a cap of one, so this picture cannot stay even though it is
    // complete.
    std::ofstream(folder / "a_s") << std::string(3 * 1024 * 1024, 'a');
    GalleryData* holder = MakeHolder(server.Url("/v4"));
    // Has to be set before the first step, because that is when the holder starts and hands the
    // cap to the cache.
    holder->pictureCacheBytes = 1024 * 1024;
    engine->Step();
    EXPECT_EQ(holder->Pictures().MaxBytes(), 1024u * 1024);
    EXPECT_FALSE(fs::exists(folder / ".a_s.tmp-99-1"));
    EXPECT_FALSE(fs::exists(folder / "a_s")) << "over the cap";
}

TEST_F(GalleryDataTest, ASecondHolderRemovesItself) {
    server.Set("/v4", test::LocalWebServer::Body(TwoPacks));
    GalleryData* first = MakeHolder(server.Url("/v4"));
    // Held by a handle and not by a plain pointer: the object destroys itself in the next step,
    // after which the handle tests false where a pointer would dangle.
    Handle<GalleryData> second(MakeHolder(server.Url("/v4")));
    engine->Step();
    EXPECT_EQ(GalleryData::instance.Get(), first);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace pf
