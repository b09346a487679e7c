#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pf {

// Frame times counted into fixed buckets from 1 ms to 100 ms, finer around a 60 Hz frame. The
// last count holds every frame longer than the last bound. Adding never allocates.
class FrameHistogram {
public:
    static constexpr std::array<float, 36> UpperMs{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                   13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28,
                                                   30, 33, 36, 40, 45, 50, 55, 60, 70, 80, 90, 100};
    static constexpr std::size_t BucketCount = UpperMs.size() + 1;

    void Add(float ms);
    void Merge(const FrameHistogram& other);
    void Clear() { *this = FrameHistogram(); }

    // The bucket a frame time falls into.
    static std::size_t BucketOf(float ms);
    // The upper bound of the bucket that holds the p-th fraction of the frames (0 < p <= 1);
    // frames past the last bound read as the longest frame. 0 without frames.
    float Percentile(double p) const;

    std::uint64_t Frames() const { return _frames; }
    float MaxMs() const { return _maxMs; }
    const std::array<std::uint32_t, BucketCount>& Counts() const { return _counts; }
    // Fills from stored counts (an upload read back).
    void Set(const std::array<std::uint32_t, BucketCount>& counts, float maxMs);

private:
    std::array<std::uint32_t, BucketCount> _counts{};
    std::uint64_t _frames = 0;
    float _maxMs = 0;
};

}  // namespace pf
