/*
 * Turns the result of one HTTP attempt into a verdict and a waiting time. Judge takes the status
 * from the answer, or out of the error text when there is no answer, and passes on a wait the
 * server named; Pause weighs that wait against its own growing one. No state is kept between
 * calls: the caller brings the failure count, the clock and the random number.
 */
#include "platform/http_retry.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace pf {

namespace {

HttpRetry::Verdict OfStatus(int status) {
    if (status == 0 || (status >= 200 && status <= 299)) return HttpRetry::Verdict::Success;
    if (status == 408 || status == 429 || status >= 500) return HttpRetry::Verdict::Transient;
    // 4xx, and a 3xx the client did not follow (no Location): asking again gets the same answer.
    return HttpRetry::Verdict::Permanent;
}

// The status that a GET without anyStatus names in its error text.
std::optional<int> StatusInError(const std::string& error) {
    static constexpr std::string_view Marker = ": HTTP status ";
    // The last match counts, because the address stands earlier in the text and could hold the
    // same words.
    const auto at = error.rfind(Marker);
    if (at == std::string::npos) return std::nullopt;
    try {
        return std::stoi(error.substr(at + Marker.size()));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

HttpRetry::Outcome HttpRetry::Judge(const Result<HttpResponse>& answer, double now) {
    if (!answer.ok()) {
        const std::string& error = answer.error();
        // Must come before the fallback to Transient, or a request that cannot succeed would be
        // repeated.
        if (error.find(HttpClient::OverLimitText) != std::string::npos ||
            error.find(HttpClient::RefusedText) != std::string::npos)
            return {Verdict::Permanent, std::nullopt};
        if (auto status = StatusInError(error)) return {OfStatus(*status), std::nullopt};
        return {Verdict::Transient, std::nullopt};
    }
    const HttpResponse& response = answer.value();
    Outcome out{OfStatus(response.status), std::nullopt};
    if (response.status == 429 || response.status == 503) {
        if (auto it = response.headers.find("retry-after"); it != response.headers.end())
            if (auto seconds = RetryAfterSeconds(it->second, now))
                out.retryAfter = static_cast<float>(std::min<double>(*seconds, MaxRetryAfter));
    }
    return out;
}

float HttpRetry::Pause(int failures, std::optional<float> retryAfter, float unit) {
    float full = FirstPause;
    // Four failures give 0.3 * 2 * 2 * 2 = 2.4 seconds; the ninth reaches 76.8 and is cut to 60.
    // Stopping at the cap keeps a huge count from overflowing.
    for (int i = 1; i < failures && full < MaxPause; ++i) full *= Growth;
    full = std::min(full, MaxPause);
    const float jittered = full * (JitterFloor + (1.0f - JitterFloor) * std::clamp(unit, 0.0f, 1.0f));
    if (!retryAfter) return jittered;
    // The server's wait can lengthen the pause but not shorten it.
    return std::max(jittered, std::clamp(*retryAfter, 0.0f, MaxRetryAfter));
}

std::optional<double> HttpRetry::RetryAfterSeconds(std::string_view field, double now) {
    const std::string text(field);
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return text.size() > 9 ? std::nullopt : std::optional<double>(std::stod(text));
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // Text left over after the date makes the field malformed.
    if (!end || *end) return std::nullopt;
    const double at = static_cast<double>(timegm(&tm));
    return at > now ? at - now : 0;
}

}  // namespace pf
