/*
 * Runs HttpClient against real servers on loopback instead of mocks. A plain and a TLS server
 * listen on their own threads, while the test thread starts a request and then calls Poll, or
 * steps an Engine, until a callback stores the outcome in an optional. An empty optional means
 * that no completion came, which is a different thing from a completed failure. Tests of the
 * HttpGet fixture share their suite's server, so its counters carry over from one test to the
 * next; the other tests build their own. Checks on limits and redirects rely on the exact sizes
 * and targets that the routes serve.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/engine.h"

namespace pf {
namespace {

using namespace std::chrono_literals;

// The served bodies and the caps are built from this same unit, so a cap can sit exactly on a
// body's size or one byte below it.
constexpr std::size_t OneMegabyte = 1024 * 1024;

// A real server on a random local port.
class LocalServer {
public:
    // All routes are registered before the listening thread starts, so the route table does not
    // change while requests are being served. The constructor returns only once the server runs,
    // so a test may use Url at once.
    LocalServer() {
        _server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello pieceful", "text/plain");
        });
        // The body holds each byte value once, including zero and the values above 127. A client
        // that treated the body as a C string would lose everything from the first byte on.
        _server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string body;
            for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
            res.set_content(body, "application/octet-stream");
        });
        _server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Status, header field and body are all set, so a test can check that each of them
        // survives a failing status.
        _server.Get("/throttled", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
            res.set_content("slow down", "text/plain");
        });
        _server.Get("/redirect",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // Nothing needs to listen at this target or the next one: the client is expected to refuse
        // the scheme before it goes there.
        _server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/x");
        });
        _server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // To the address in ?u=, with the status in ?s= (302 by default).
        _server.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
            // For example, /to?s=307&u=/text answers 307 with /text as the target, and without s
            // the status is 302. The value of s must be a number, since std::stoi throws on
            // anything else.
            res.set_redirect(req.get_param_value("u"),
                             req.has_param("s") ? std::stoi(req.get_param_value("s")) : 302);
        });
        // A 307 asks the client to repeat the same method and body at the new address, so
        // following it would send the posted body on.
        _server.Post("/to", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("u"), 307);
        });
        _server.Get("/loop",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Answers after about 3 seconds (300 sleeps of 10 ms). It waits in short steps so that a
        // server being destroyed need not sit out the whole delay.
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 300 && !_stopping; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        // Sends 4 bytes every 100 ms, about 40 bytes per second, without an end of its own.
        // Returning false breaks the transfer off when the server shuts down.
        _server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(100ms);
                if (_stopping) return false;
                return sink.write("tick", 4);
            });
        });
        _server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so no length is announced: only the body cap can stop it (up to 50 MB).
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 // Built once and shared by all requests. The offset
                                                 // counts the bytes sent so far, so the body ends
                                                 // after 800 chunks of 64 KB.
                                                 static const std::string chunk(64 * 1024, 'z');
                                                 if (offset >= 50 * OneMegabyte) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // The counterpart of /endless: set_content knows the size and announces it as the content
        // length, so a client can tell that the body is too large before reading it.
        _server.Get("/two-megabytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 * OneMegabyte, 'm'), "application/octet-stream");
        });
        // The type and the body come back in one string, so a single comparison checks both. The
        // count rises before the answer is made, so a test that has the answer also sees the
        // count.
        _server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++echoed;
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        _server.Post("/refuse", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_content("slow down", "text/plain");
        });
        _server.Post("/moved",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        _server.Post("/two-megabytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 * OneMegabyte, 'm'), "application/octet-stream");
        });
        // One request per connection: idle kept-alive connections would tie up the server's threads.
        _server.set_keep_alive_max_count(1);
        // The system picks a free port, so test processes running side by side do not collide.
        // Binding here, before the thread starts, means _port is set before anything reads it.
        _port = _server.bind_to_any_port("127.0.0.1");
        // This call blocks until stop() is called, so it needs a thread of its own.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters. The flag goes first so that handlers still waiting in /slow or /trickle
    // leave early, then stop() ends the listening call and join() waits for the thread. The thread
    // uses _server, so it must be over before the members are destroyed.
    ~LocalServer() {
        _stopping = true;
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Atomic because the server's threads raise it while the test thread reads it.
    std::atomic<int> echoed{0};  // bodies that reached /echo

private:
    httplib::Server _server;
    // Set by the destructor and read by handlers that run on the server's threads.
    std::atomic<bool> _stopping{false};
    int _port = 0;
    std::thread _thread;
};

// Polls like the frame loop until the result arrives (or a generous limit passes).
std::optional<Result<HttpResponse>> Fetch(HttpClient& client, const std::string& url,
                                          HttpOrigin origin = HttpOrigin::Outside) {
    // Stays empty if nothing completes within 20 seconds, so callers check has_value() before they
    // look at ok(). The callback writes to this local by reference, which works because it runs
    // inside the Poll calls below.
    std::optional<Result<HttpResponse>> got;
    client.Get(
        url, [&](Result<HttpResponse> r) { got.emplace(std::move(r)); }, origin);
    for (auto end = std::chrono::steady_clock::now() + 20s; !got && std::chrono::steady_clock::now() < end;) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

// One row of the table below: a route, a change to the client's options and the outcome to expect.
struct HttpCase {
    const char* name;
    const char* path;
    // A plain function pointer, so the lambdas in the table must not capture anything. It runs
    // after the test has set its own options and can therefore override them.
    void (*adjust)(HttpOptions&);
    bool ok;
    const char* expect;        // the body on success, a part of the error text on failure
    std::size_t bodySize = 0;  // checked instead of the body when set
};

// For rows that keep the options as the test sets them; the pointer is called without a null
// check, so each row needs a function.
void Defaults(HttpOptions&) {}

// Serves the table-driven test and also the TEST_F tests below, which want only the shared server.
// Those must not call GetParam, as they have no parameter.
class HttpGet : public ::testing::TestWithParam<HttpCase> {
protected:
    // Starting one server for the suite saves doing it for each test. The price is shared state: a
    // test that reads a counter has to compare it with its value at the start.
    static void SetUpTestSuite() { _server = new LocalServer(); }
    static void TearDownTestSuite() {
        delete _server;
        _server = nullptr;
    }
    static LocalServer* _server;
};
LocalServer* HttpGet::_server = nullptr;

TEST_P(HttpGet, SucceedsOrFailsWithAReason) {
    const HttpCase& c = GetParam();
    HttpOptions options;
    // A small number ends /loop after a few hops and gives the error text a known count, "more
    // than 3 redirects".
    options.maxRedirects = 3;
    c.adjust(options);
    HttpClient client(options);
    auto result = Fetch(client, _server->Url(c.path));
    ASSERT_TRUE(result.has_value()) << "no completion";
    ASSERT_EQ(result->ok(), c.ok) << result->error();
    if (c.ok) {
        EXPECT_EQ(result->value().status, 200);
        // A large body is compared by length only, which keeps megabytes of filler out of a
        // failure message. A size of 0 means that the text is compared instead.
        if (c.bodySize)
            EXPECT_EQ(result->value().body.size(), c.bodySize);
        else
            EXPECT_EQ(result->value().Text(), c.expect);
    } else {
        // Only a part is matched, as the port in the address differs from run to run.
        EXPECT_NE(result->error().find(c.expect), std::string::npos) << result->error();
    }
    // A finished request must leave the count, whether it succeeded or failed.
    EXPECT_EQ(client.Pending(), 0u);
}

// The cap is inclusive: the 2 MB body passes with a cap of exactly 2 MB and fails with one byte
// less. The 200 ms timeout lies far below the 3 seconds of /slow. The names become parts of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Server, HttpGet,
    ::testing::Values(
        HttpCase{"text", "/text", Defaults, true, "hello pieceful"},
        HttpCase{"not_found", "/missing", Defaults, false, "HTTP status 404"},
        HttpCase{"server_error", "/fail", Defaults, false, "HTTP status 500"},
        HttpCase{"redirect_followed", "/redirect", Defaults, true, "hello pieceful"},
        HttpCase{"redirect_to_ftp", "/to-ftp", Defaults, false, "refused: a redirect to ftp:"},
        HttpCase{"redirect_to_file", "/to-file", Defaults, false, "refused: a redirect to file:"},
        HttpCase{"redirect_loop", "/loop", Defaults, false, "refused: more than 3 redirects"},
        HttpCase{"redirects_not_allowed", "/redirect", [](HttpOptions& o) { o.maxRedirects = 0; }, false,
                 "more than 0 redirects"},
        HttpCase{"redirect_307_followed", "/to?s=307&u=/text", Defaults, true, "hello pieceful"},
        HttpCase{"total_timeout", "/slow", [](HttpOptions& o) { o.totalTimeout = 200ms; }, false,
                 "timed out"},
        HttpCase{"too_slow", "/trickle",
                 [](HttpOptions& o) {
                     // /trickle delivers about 40 bytes per second, well under this floor, so the
                     // transfer is given up once it has been that slow for a second.
                     o.lowSpeedBytesPerSecond = 1000;
                     o.lowSpeedTime = 1s;
                 },
                 false, "too slow"},
        HttpCase{"chunked_body_over_cap", "/endless", [](HttpOptions& o) { o.maxBodyBytes = OneMegabyte; },
                 false, "limit"},
        HttpCase{"announced_body_over_cap", "/two-megabytes",
                 [](HttpOptions& o) { o.maxBodyBytes = 2 * OneMegabyte - 1; }, false, "limit"},
        HttpCase{"body_exactly_at_cap", "/two-megabytes",
                 [](HttpOptions& o) { o.maxBodyBytes = 2 * OneMegabyte; }, true, "", 2 * OneMegabyte}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(HttpGet, BytesKeepEveryValueAndArriveOnThePollingThread) {
    HttpClient client;
    std::optional<Result<std::vector<std::uint8_t>>> got;
    // Stored inside the callback and compared at the end, to prove that the result is delivered by
    // Poll on this thread and not by a thread of the client.
    std::thread::id callbackThread;
    client.GetBytes(_server->Url("/bytes"), [&](Result<std::vector<std::uint8_t>> r) {
        callbackThread = std::this_thread::get_id();
        got.emplace(std::move(r));
    });
    EXPECT_FALSE(got.has_value());  // never inside Get
    // At least 10 seconds of polling (5000 rounds of 2 ms) before the test gives up.
    for (int i = 0; i < 5000 && !got; ++i) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
    ASSERT_EQ(got->value().size(), 256u);
    // The elements are unsigned, so byte 200 compares equal to 200; a signed char would give -56.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(got->value()[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

// Numbers divisible by 3 ask for the missing page, so 8 of the 24 requests must fail and 16
// succeed. Each callback captures its own i by value, which ties the outcome to the right request
// even when they finish out of order.
TEST_F(HttpGet, ManyRequestsAtOnceAllComplete) {
    HttpClient client;
    int done = 0;
    for (int i = 0; i < 24; ++i)
        client.GetText(_server->Url(i % 3 ? "/text" : "/missing"), [&done, i](Result<std::string> r) {
            EXPECT_EQ(r.ok(), i % 3 != 0) << r.error();
            ++done;
        });
    for (int i = 0; i < 5000 && done < 24; ++i) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(done, 24);
}

TEST_F(HttpGet, CancelledRequestNeverCallsBack) {
    HttpClient client;
    bool called = false;
    auto slow = client.Get(_server->Url("/slow"), [&](Result<HttpResponse>) { called = true; });
    bool fastDone = false;
    client.Get(_server->Url("/text"), [&](Result<HttpResponse>) { fastDone = true; });
    // The first call finds the request and drops it; the second returns false because the handle
    // no longer names a waiting request.
    EXPECT_TRUE(client.Cancel(slow));
    EXPECT_FALSE(client.Cancel(slow));
    // The second request shows that the client goes on working after a cancel, and it gives the
    // cancelled one many polls in which a stray callback would show up.
    for (int i = 0; i < 5000 && !fastDone; ++i) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(fastDone);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.Pending(), 0u);
}

// Adds nothing to Component; the test only needs an owner on which it can start tasks.
class FetchHost : public Component {};

// The url is taken by value because the coroutine outlives the expression that starts it, and a
// reference to the caller's temporary would dangle. The client and got are references, so both
// must outlive the task. If the task is stopped while it waits, the assignment does not run and
// got stays empty.
Task FetchInto(HttpClient& http, std::string url, std::optional<Result<HttpResponse>>& got) {
    got = co_await http.Fetch(url);
}

TEST_F(HttpGet, AnAwaitedFetchGivesItsAnswerAndIsCancelledWithItsTask) {
    Engine engine{test::FixedStepOptions()};
    auto* host = engine.Tree().CreateObject("host")->AddComponent<FetchHost>();
    HttpClient& http = engine.GetHttp();

    std::optional<Result<HttpResponse>> text;
    host->StartTask(FetchInto(http, _server->Url("/text"), text));
    // Nobody calls Poll here: stepping the engine has to drive the client and resume the waiting
    // task.
    for (int i = 0; i < 5000 && !text; ++i) {
        engine.Step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(text && text->ok());
    EXPECT_EQ(text->value().Text(), "hello pieceful");
    EXPECT_EQ(http.Pending(), 0u);

    std::optional<Result<HttpResponse>> slow;
    TaskHandle waiting = host->StartTask(FetchInto(http, _server->Url("/slow"), slow));
    engine.Step();
    EXPECT_EQ(http.Pending(), 1u);
    // Stopping the task must withdraw its request as well. The count is read after one more step,
    // and the empty optional shows that the coroutine did not resume with an error instead.
    waiting.Stop();
    engine.Step();
    EXPECT_EQ(http.Pending(), 0u) << "the request went with its task";
    EXPECT_FALSE(slow);

    // An owner that goes takes its waiting fetch along too.
    host->StartTask(FetchInto(http, _server->Url("/slow"), slow));
    engine.Step();
    EXPECT_EQ(http.Pending(), 1u);
    engine.Tree().Destroy(host->Owner());
    test::RunFrames(engine, 3);  // the object goes at the frame's end, its tasks at the next
    EXPECT_EQ(http.Pending(), 0u);
    EXPECT_FALSE(slow);
}

// One transfer is still waiting for its answer and the other is streaming when the client goes.
// The flag lives outside the inner scope, so a callback made from the client's destructor would
// still be noticed.
TEST_F(HttpGet, DestroyingTheClientMidTransferStopsCleanly) {
    bool called = false;
    {
        HttpClient client;
        client.Get(_server->Url("/slow"), [&](Result<HttpResponse>) { called = true; });
        client.Get(_server->Url("/endless"), [&](Result<HttpResponse>) { called = true; });
        std::this_thread::sleep_for(50ms);
        client.Poll();
    }
    EXPECT_FALSE(called);
}

// The POST twin of Fetch, with the same 20 second limit and the same meaning of an empty result.
// The content type is fixed here, and the echo test expects exactly this one.
std::optional<Result<HttpResponse>> Post(HttpClient& client, const std::string& url, std::string body) {
    std::optional<Result<HttpResponse>> got;
    client.Post(url, std::move(body), "application/x-ndjson",
                [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
    for (auto end = std::chrono::steady_clock::now() + 20s; !got && std::chrono::steady_clock::now() < end;) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

TEST_F(HttpGet, PostSendsItsBodyAndContentType) {
    HttpClient client;
    const std::string body = "{\"a\":1}\n{\"b\":\"\\u00e9\"}\n" + std::string(100000, 'x');
    auto got = Post(client, _server->Url("/echo"), body);
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
    EXPECT_EQ(got->value().status, 200);
    EXPECT_EQ(got->value().Text(), "application/x-ndjson|" + body);
}

// Both addresses answer a redirect: /moved with 302 to the same server and /to with 307 to another
// one. For a POST the client hands that redirect back as the answer and does not follow it.
TEST_F(HttpGet, PostFollowsNoRedirectSoItsBodyReachesNoOtherServer) {
    LocalServer other;
    HttpClient client;
    // The suite's server lives for every test of the process: what earlier tests posted is not
    // this test's.
    const int echoedBefore = _server->echoed.load();
    for (const std::string& url : {_server->Url("/moved"), _server->Url("/to?u=" + other.Url("/echo"))}) {
        auto got = Post(client, url, "secret events");
        ASSERT_TRUE(got && got->ok()) << url << ": " << (got ? got->error() : "no completion");
        EXPECT_TRUE(got->value().status == 302 || got->value().status == 307) << got->value().status;
    }
    // Only a POST raises these counts. A client that followed the 302 with a GET would not show
    // here, but the status check above would catch it, since /echo has no GET route.
    EXPECT_EQ(_server->echoed.load(), echoedBefore);
    EXPECT_EQ(other.echoed.load(), 0);
}

// The limit comes with the request while the client keeps its default options, so it must be the
// request's own value that cuts the 2 MB answer to at most 65536 bytes.
TEST_F(HttpGet, PostAnswersAreBoundByTheRequestsOwnLimit) {
    HttpClient client;
    HttpRequestOptions small;
    small.maxBodyBytes = 64 * 1024;
    std::optional<Result<HttpResponse>> got;
    client.Post(
        _server->Url("/two-megabytes"), "x", "text/plain",
        [&](Result<HttpResponse> r) { got.emplace(std::move(r)); }, small);
    for (auto end = std::chrono::steady_clock::now() + 20s; !got && std::chrono::steady_clock::now() < end;) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
    EXPECT_TRUE(got->value().bodyCut);
    EXPECT_LE(got->value().body.size(), 64u * 1024);
}

// Unlike a GET, a POST reports a 429 as a completed answer without being asked to, and going over
// the limit shortens the body and sets bodyCut where a GET would fail.
TEST_F(HttpGet, PostHandsBackAnyStatusWithItsBodyCutAtTheLimit) {
    HttpOptions options;
    options.maxBodyBytes = OneMegabyte;
    HttpClient client(options);
    auto refused = Post(client, _server->Url("/refuse"), "x");
    ASSERT_TRUE(refused && refused->ok()) << (refused ? refused->error() : "no completion");
    EXPECT_EQ(refused->value().status, 429);
    EXPECT_EQ(refused->value().Text(), "slow down");
    // The status still arrives, so a batch the server took is not sent again; the body is cut.
    auto big = Post(client, _server->Url("/two-megabytes"), "x");
    ASSERT_TRUE(big && big->ok()) << (big ? big->error() : "no completion");
    EXPECT_EQ(big->value().status, 200);
    EXPECT_TRUE(big->value().bodyCut);
    EXPECT_LE(big->value().body.size(), OneMegabyte);
}

TEST(HttpClient, PostsOnlyToServers) {
    HttpClient client;
    for (const char* url : {"file:///tmp/pieceful-post", "ftp://127.0.0.1/x", ""}) {
        std::optional<Result<HttpResponse>> got;
        client.Post(url, "body", "text/plain", [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
        client.Poll();
        ASSERT_TRUE(got.has_value()) << url;
        EXPECT_FALSE(got->ok()) << url;
        EXPECT_NE(got->error().find("POST " + std::string(url) + " refused"), std::string::npos)
            << got->error();
    }
    // The refused file address must not have been written to. This holds only if no such file was
    // there before the test.
    EXPECT_FALSE(std::filesystem::exists("/tmp/pieceful-post"));
}

TEST(HttpClient, ReadsFileAddressesOfTrustedOriginOnly) {
    auto path = std::filesystem::path(::testing::TempDir()) / "pieceful_http_file.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the client reads it.
    std::ofstream(path) << "from disk";
    HttpClient client;
    auto got = Fetch(client, "file://" + path.string(), HttpOrigin::Trusted);
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
    EXPECT_EQ(got->value().Text(), "from disk");

    // An address a fetched document named: never a local file.
    for (const std::string& url :
         {"file://" + path.string(), "FILE://" + path.string(), std::string("file:///etc/passwd")}) {
        // Fetch is called without an origin and so uses Outside. The uppercase FILE shows that the
        // scheme is recognised whatever its case.
        auto outside = Fetch(client, url);
        ASSERT_TRUE(outside.has_value()) << url;
        ASSERT_FALSE(outside->ok()) << url;
        EXPECT_NE(outside->error().find("refused: a file address from outside data"), std::string::npos)
            << outside->error();
    }
    std::filesystem::remove(path);

    // The origin is Trusted again, so this failure comes from the file being gone and not from the
    // rule on origins.
    auto missing = Fetch(client, "file://" + path.string(), HttpOrigin::Trusted);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->ok());
}

// An option that curl rejects must fail the request. Going on without it would run the transfer
// under curl's own redirect limit in place of the one asked for.
TEST(HttpClient, ARuleCurlDoesNotTakeRefusesTheRequest) {
    LocalServer server;
    HttpOptions options;
    options.maxRedirects = -2;  // curl refuses anything below -1
    HttpClient client(options);
    auto got = Fetch(client, server.Url("/text"));
    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->ok());
    EXPECT_NE(got->error().find("refused: curl did not take CURLOPT_MAXREDIRS"), std::string::npos)
        << got->error();
}

// A real TLS server on 127.0.0.1 with a certificate made for the test.
class HttpsRedirect : public ::testing::Test {
protected:
    // A failed assertion in here skips the test body, but TearDown still runs, so it has to cope
    // with a half-finished setup.
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        _dir = std::filesystem::path(::testing::TempDir()) / ("pieceful_tls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        // -nodes leaves the key without a passphrase, so the server can load it unattended. The
        // subjectAltName entry is there because the client connects to an IP address and checks
        // the certificate against it. The output is discarded, so only the exit status tells of a
        // failure.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            (_dir / "key.pem").string() + "' -out '" + (_dir / "cert.pem").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
        _tls = std::make_unique<httplib::SSLServer>((_dir / "cert.pem").c_str(), (_dir / "key.pem").c_str());
        ASSERT_TRUE(_tls->is_valid());
        // The lambda below copies this string, because the handler runs long after SetUp has
        // returned.
        const std::string plain = _http.Url("/text");
        _tls->Get("/down",
                  [plain](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain); });
        _tls->Get("/same",
                  [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        _tls->Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure hello", "text/plain");
        });
        _port = _tls->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _tls->listen_after_bind(); });
        while (!_tls->is_running()) std::this_thread::sleep_for(1ms);
    }
    // Either step is skipped if SetUp did not get that far: the server may be null and the thread
    // not started.
    void TearDown() override {
        if (_tls) _tls->stop();
        if (_thread.joinable()) _thread.join();
        std::filesystem::remove_all(_dir);
    }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    // The plain server that the downgrade redirects lead to; each test of this fixture gets a
    // fresh one.
    LocalServer _http;
    std::filesystem::path _dir;
    std::unique_ptr<httplib::SSLServer> _tls;
    int _port = 0;
    std::thread _thread;
};

TEST_F(HttpsRedirect, StaysOnHttps) {
    HttpOptions options;
    // The certificate is self-signed, so the client can verify the server only if this same file
    // is its authority.
    options.caFile = (_dir / "cert.pem").string();
    HttpClient client(options);
    auto same = Fetch(client, Url("/same"));
    ASSERT_TRUE(same && same->ok()) << (same ? same->error() : "no completion");
    EXPECT_EQ(same->value().Text(), "secure hello");

    // Straight down, and down again after an http address went up to https.
    for (const std::string& url : {Url("/down"), _http.Url("/to?u=" + Url("/down"))}) {
        // The second address starts as http, goes up to https at /down and is then sent back to
        // http. The refusal must therefore look at each hop and not only at the scheme of the
        // first address.
        auto down = Fetch(client, url);
        ASSERT_TRUE(down.has_value());
        ASSERT_FALSE(down->ok()) << "followed " << url << " to " << down->value().url;
        EXPECT_NE(down->error().find("refused: a redirect from https down to http"), std::string::npos)
            << down->error();
    }
}

// Only the request carries the https rule, so one client can serve both rows. The http address
// must fail although its server is up, and /same must pass because its redirect stays on https.
TEST_F(HttpsRedirect, AnHttpsOnlyRequestRefusesHttpAtOnceAndTakesHttps) {
    HttpOptions options;
    options.caFile = (_dir / "cert.pem").string();
    HttpClient client(options);
    HttpRequestOptions httpsOnly;
    httpsOnly.httpsOnly = true;
    for (const auto& [url, ok] :
         std::vector<std::pair<std::string, bool>>{{_http.Url("/text"), false}, {Url("/same"), true}}) {
        std::optional<Result<HttpResponse>> got;
        client.Get(
            url, [&](Result<HttpResponse> r) { got.emplace(std::move(r)); }, httpsOnly);
        for (auto end = std::chrono::steady_clock::now() + 20s;
             !got && std::chrono::steady_clock::now() < end;) {
            client.Poll();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(got.has_value()) << url;
        EXPECT_EQ(got->ok(), ok) << url << ": " << got->error();
        if (!ok) {
            EXPECT_NE(got->error().find("where https is required"), std::string::npos) << got->error();
        }
    }
}

// The refusal is known at once but still waits for Poll, so a caller can count on its callback not
// running inside Get. A bare path such as /etc/passwd has no scheme and is refused, not read as a
// file.
TEST(HttpClient, RefusesOtherSchemesWithoutTouchingTheNetwork) {
    HttpClient client;
    for (const char* url : {"ftp://127.0.0.1/file", "FTP://127.0.0.1/file", "gopher://x",
                            "javascript:alert(1)", "", "/etc/passwd"}) {
        std::optional<Result<HttpResponse>> got;
        client.Get(url, [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
        EXPECT_FALSE(got.has_value()) << url << ": called back inside Get";
        client.Poll();
        ASSERT_TRUE(got.has_value()) << url;
        EXPECT_FALSE(got->ok()) << url;
        EXPECT_NE(got->error().find("refused"), std::string::npos) << got->error();
    }
}

TEST(HttpClient, UppercaseAllowedSchemeIsFetched) {
    LocalServer server;
    std::string url = server.Url("/text");
    // Replaces just the four letters of the scheme. Schemes do not depend on case, so the address
    // stays the same.
    url.replace(0, 4, "HTTP");
    HttpClient client;
    auto got = Fetch(client, url);
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
}

// Polls until a request made with these options completes.
std::optional<Result<HttpResponse>> FetchWith(HttpClient& client, const std::string& url,
                                              HttpRequestOptions request) {
    // Like Fetch, but takes the full set of request options, such as a body limit or the wish to
    // get any status.
    std::optional<Result<HttpResponse>> got;
    client.Get(
        url, [&](Result<HttpResponse> r) { got.emplace(std::move(r)); }, request);
    for (auto end = std::chrono::steady_clock::now() + 20s; !got && std::chrono::steady_clock::now() < end;) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

TEST(HttpClient, AnyStatusDeliversTheAnswerWithItsHeaderFields) {
    LocalServer server;
    HttpClient client;
    auto plain = Fetch(client, server.Url("/throttled"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->ok()) << "a 429 is a failure unless asked for";
    // The braces set the request's body limit and then its any-status switch. A limit of 0 does
    // not mean an empty body here, as the text arrives whole.
    auto got = FetchWith(client, server.Url("/throttled"), {0, true});
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no completion");
    EXPECT_EQ(got->value().status, 429);
    // The server sent Retry-After, so the client must store field names in lower case, and code
    // that looks them up has to do the same.
    EXPECT_EQ(got->value().headers.at("retry-after"), "120");
    EXPECT_EQ(got->value().Text(), "slow down");
}

// A GET over its limit is an error and gives no shortened body. Matching the shared constant keeps
// the test in step with the wording of the message.
TEST(HttpClient, APerRequestLimitRefusesALargerBody) {
    LocalServer server;
    HttpClient client;
    auto got = FetchWith(client, server.Url("/two-megabytes"), {OneMegabyte, false});
    ASSERT_TRUE(got.has_value());
    ASSERT_FALSE(got->ok());
    EXPECT_NE(got->error().find(HttpClient::OverLimitText), std::string::npos) << got->error();
}

TEST(HttpClient, NetworkForcedOffFailsWebRequestsButNotFiles) {
    LocalServer server;
    const auto path = std::filesystem::temp_directory_path() / "pieceful_http_off.txt";
    std::ofstream(path) << "local";
    HttpClient client;
    client.ForceNetwork(false);
    EXPECT_FALSE(client.NetworkReachable());
    auto web = Fetch(client, server.Url("/text"));
    ASSERT_TRUE(web.has_value());
    EXPECT_FALSE(web->ok());
    EXPECT_NE(web->error().find("network is off"), std::string::npos) << web->error();
    // The origin must be Trusted, or the file would be refused for its origin and the test would
    // say nothing about the network switch.
    HttpRequestOptions trusted;
    trusted.origin = HttpOrigin::Trusted;
    auto file = FetchWith(client, "file://" + path.string(), trusted);
    ASSERT_TRUE(file && file->ok()) << (file ? file->error() : "no completion");
    EXPECT_EQ(file->value().Text(), "local");
    // The same client must work again once the network is back, so the switch may leave no lasting
    // state behind.
    client.ForceNetwork(true);
    EXPECT_TRUE(client.NetworkReachable());
    auto back = Fetch(client, server.Url("/text"));
    ASSERT_TRUE(back && back->ok());
    std::filesystem::remove(path);
}

// The scheme alone decides, in either case, and the host need not exist because nothing is sent.
TEST(HttpClient, OnlyWebAddressesNeedTheNetwork) {
    EXPECT_TRUE(HttpClient::NeedsNetwork("http://h/x"));
    EXPECT_TRUE(HttpClient::NeedsNetwork("HTTPS://h/x"));
    EXPECT_FALSE(HttpClient::NeedsNetwork("file:///r/x"));
    EXPECT_FALSE(HttpClient::NeedsNetwork(""));
}

}  // namespace
}  // namespace pf
