#pragma once

namespace pf {

// Values shared by the board, the puzzle screen and the stored state.
struct Const {
    // A pair of 32-bit integers: every full-size picture is laid out on the board at this size.
    struct IntSize {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const IntSize&) const = default;
    };

    static constexpr const char* STATUS_NOTSTARTED = "not.started";
    static constexpr const char* STATUS_INPROGRESS = "in.progress";
    static constexpr const char* STATUS_COMPLETE = "completed";

    static constexpr IntSize ImageSize{2000, 1440};
    // The player's own pictures, a pack of the gallery that the catalogue never names.
    static constexpr const char* MyPhotosPack = "My Photos";
};

}  // namespace pf
