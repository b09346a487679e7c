/*
 * Checks the two decisions behind repeating a request. Judge sorts a finished answer into success,
 * transient or permanent and reads how long the server asked to wait; Pause turns the attempt
 * number, that wait and a random value into a delay. The time and the random value are passed in
 * as arguments, so the tests need neither a network nor a real clock.
 */
#include "platform/http_retry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pf {
namespace {

using Verdict = HttpRetry::Verdict;

// Builds a completed answer with any status, as a caller gets when it asks for one. The field name
// is in lower case, the form in which HttpClient stores it.
Result<HttpResponse> Answer(int status, const char* retryAfter = nullptr) {
    HttpResponse response;
    response.status = status;
    if (retryAfter) response.headers["retry-after"] = retryAfter;
    return Result<HttpResponse>::Ok(std::move(response));
}

struct JudgeCase {
    const char* name;
    Result<HttpResponse> answer;
    Verdict verdict;
    std::optional<float> retryAfter;
};

class HttpRetryJudge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(HttpRetryJudge, TellsWhatAnAnswerMeans) {
    const JudgeCase& c = GetParam();
    // 1970-01-01 00:01:00, for the dated Retry-After.
    const HttpRetry::Outcome outcome = HttpRetry::Judge(c.answer, 60);
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_EQ(outcome.retryAfter, c.retryAfter);
}

// The dated row names second 180 of the epoch and the test passes 60 as the current time, which
// leaves 120 seconds. Error rows carry only text, so the verdict must come from its wording:
// status 404 is permanent, 502 is transient, and a refusal or an oversized body is permanent.
// Changing those messages can change what is retried.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpRetryJudge,
    ::testing::Values(
        JudgeCase{"Ok", Answer(200), Verdict::Success, std::nullopt},
        JudgeCase{"File", Answer(0), Verdict::Success, std::nullopt},
        JudgeCase{"NotFound", Answer(404), Verdict::Permanent, std::nullopt},
        JudgeCase{"Forbidden", Answer(403), Verdict::Permanent, std::nullopt},
        JudgeCase{"RedirectNotFollowed", Answer(302), Verdict::Permanent, std::nullopt},
        JudgeCase{"RequestTimeout", Answer(408), Verdict::Transient, std::nullopt},
        JudgeCase{"ServerError", Answer(500), Verdict::Transient, std::nullopt},
        JudgeCase{"ThrottledWithoutAPause", Answer(429), Verdict::Transient, std::nullopt},
        JudgeCase{"ThrottledForTwoMinutes", Answer(429, "120"), Verdict::Transient, 120.0f},
        JudgeCase{"UnavailableUntilADate", Answer(503, "Thu, 01 Jan 1970 00:03:00 GMT"), Verdict::Transient,
                  120.0f},
        JudgeCase{"ALongRetryAfterIsBounded", Answer(503, "86400"), Verdict::Transient,
                  HttpRetry::MaxRetryAfter},
        JudgeCase{"AMalformedRetryAfterIsNone", Answer(429, "soon"), Verdict::Transient, std::nullopt},
        JudgeCase{"RetryAfterOnlyCountsForThrottling", Answer(500, "120"), Verdict::Transient, std::nullopt},
        JudgeCase{"NetworkFailure",
                  Result<HttpResponse>::Error("GET http://h/x failed: Couldn't connect to server"),
                  Verdict::Transient, std::nullopt},
        JudgeCase{"StatusNamedInTheError", Result<HttpResponse>::Error("GET http://h/x: HTTP status 404"),
                  Verdict::Permanent, std::nullopt},
        JudgeCase{"ServerErrorNamedInTheError",
                  Result<HttpResponse>::Error("GET http://h/x: HTTP status 502"), Verdict::Transient,
                  std::nullopt},
        JudgeCase{"RefusedRedirect",
                  Result<HttpResponse>::Error("GET http://h/x refused: a redirect to file:///etc/passwd"),
                  Verdict::Permanent, std::nullopt},
        JudgeCase{"TooLarge",
                  Result<HttpResponse>::Error("GET http://h/x: the body is larger than the limit of 9 bytes"),
                  Verdict::Permanent, std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(HttpRetry, PausesDoubleWithARandomPartUpToTheCap) {
    // The random value scales the pause between JitterFloor at 0 and nearly the full length at
    // 0.999999.
    EXPECT_NEAR(HttpRetry::Pause(1, std::nullopt, 0.999999f), HttpRetry::FirstPause, 1e-4);
    EXPECT_NEAR(HttpRetry::Pause(1, std::nullopt, 0.0f), HttpRetry::FirstPause * HttpRetry::JitterFloor,
                1e-4);
    // The pause doubles with each attempt, so the third is FirstPause times 2 times 2.
    EXPECT_NEAR(HttpRetry::Pause(3, std::nullopt, 0.999999f), HttpRetry::FirstPause * 4, 1e-4);
    // Doubling 999 times would overflow a float, so the cap must hold for very large attempt
    // numbers too.
    EXPECT_NEAR(HttpRetry::Pause(1000, std::nullopt, 0.999999f), HttpRetry::MaxPause, 1e-4);
    EXPECT_NEAR(HttpRetry::Pause(1000, std::nullopt, 0.0f), HttpRetry::MaxPause * HttpRetry::JitterFloor,
                1e-4);
}

TEST(HttpRetry, ARetryAfterIsWaitedForWithinItsBound) {
    // The server's 120 seconds are kept in full: the random 0.5 does not shorten them.
    EXPECT_NEAR(HttpRetry::Pause(1, 120.0f, 0.5f), 120.0f, 1e-4);
    // Never shorter than the back-off itself, nor longer than the bound.
    EXPECT_NEAR(HttpRetry::Pause(1000, 0.0f, 0.999999f), HttpRetry::MaxPause, 1e-4);
    EXPECT_NEAR(HttpRetry::Pause(1, 1e9f, 0.5f), HttpRetry::MaxRetryAfter, 1e-4);
}

}  // namespace
}  // namespace pf
