#pragma once

#include <optional>
#include <string_view>

#include "platform/http_client.h"
#include "platform/result.h"

namespace pf {

// The one rule for requests that are repeated until they succeed (the catalogue, pictures): what
// an answer means, and how long to wait before the next attempt. Pauses grow exponentially with
// a random part, so that many games do not come back at the same moment, up to a cap; a server
// that names its Retry-After (429, 503) is waited for that long, within a bound.
class HttpRetry {
public:
    enum class Verdict {
        Success,    // a 2xx answer (or a file)
        Transient,  // a network failure, a timeout, 408, 429, 5xx: worth another attempt later
        Permanent,  // any other 4xx, a refused address or redirect, a body over its limit
    };
    struct Outcome {
        Verdict verdict = Verdict::Transient;
        std::optional<float> retryAfter;  // seconds the server asked for (429, 503)
    };

    static constexpr float FirstPause = 0.3f;
    static constexpr float Growth = 2.0f;
    static constexpr float MaxPause = 60.0f;
    // A longer Retry-After is cut to this.
    static constexpr float MaxRetryAfter = 600.0f;
    // The random part: a pause lies between this fraction of its full length and the full length.
    static constexpr float JitterFloor = 0.5f;

    // The answer of one attempt, asked with anyStatus (or not: a non-2xx status then comes as an
    // error that names it). now: seconds since 1970, for a Retry-After given as a date.
    static Outcome Judge(const Result<HttpResponse>& answer, double now);
    // The pause after `failures` failed attempts in a row (1 after the first); unit is a random
    // number in [0, 1).
    static float Pause(int failures, std::optional<float> retryAfter, float unit);
    // Seconds from a Retry-After field (a number of seconds or an HTTP date); none when malformed.
    static std::optional<double> RetryAfterSeconds(std::string_view field, double now);
};

}  // namespace pf
