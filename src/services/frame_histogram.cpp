/*
 * Counts frame times into fixed buckets and estimates percentiles from those counts, keeping the
 * frame total and the longest frame beside them.
 */
#include "services/frame_histogram.h"

#include <algorithm>
#include <cmath>

namespace pf {

std::size_t FrameHistogram::BucketOf(float ms) {
    // The first bound at or above the time; past the end is the overflow count.
    return static_cast<std::size_t>(std::lower_bound(UpperMs.begin(), UpperMs.end(), ms) - UpperMs.begin());
}

void FrameHistogram::Add(float ms) {
    if (!(ms >= 0)) ms = 0;  // NaN or a clock step backwards
    ++_counts[BucketOf(ms)];
    ++_frames;
    _maxMs = std::max(_maxMs, ms);
}

void FrameHistogram::Merge(const FrameHistogram& other) {
    for (std::size_t i = 0; i < BucketCount; ++i) _counts[i] += other._counts[i];
    _frames += other._frames;
    _maxMs = std::max(_maxMs, other._maxMs);
}

void FrameHistogram::Set(const std::array<std::uint32_t, BucketCount>& counts, float maxMs) {
    _counts = counts;
    _frames = 0;
    for (auto c : counts) _frames += c;
    _maxMs = maxMs;
}

float FrameHistogram::Percentile(double p) const {
    if (_frames == 0) return 0;
    // The rank is a position among the frames in ascending order: p 0.5 of 3 frames gives
    // ceil(1.5) = 2.
    const auto rank =
        static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(_frames)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < BucketCount; ++i) {
        seen += _counts[i];
        // A rank of 0 counts as 1. The bucket's bound is cut to the longest frame, so a single
        // 16.2 ms frame, counted under bound 17, reads 16.2. The bucket's lower bound limits that
        // cut when the maximum passed to Set is smaller.
        if (seen >= std::max<std::uint64_t>(rank, 1))
            return i < UpperMs.size() ? std::min(UpperMs[i], std::max(_maxMs, i ? UpperMs[i - 1] : 0.0f))
                                      : _maxMs;
    }
    return _maxMs;
}

}  // namespace pf
