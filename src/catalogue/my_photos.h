#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "state/const.h"
#include "state/pack.h"

namespace pf {

class DataDir;
class Log;

// The player's own pictures: each added file is decoded upright, fitted to the board's shape as
// the catalogue's photos are, and kept as a fitted copy and an icon in the data directory's
// photos/ folder under names the game makes itself ("p7.jpg", "p7_s.jpg"); the file's own name
// is only ever shown. The list (id, shown name, a hash of the file against duplicates) lives in
// the preference store under IndexKey as JSON, written after the copies, so a crash half-way
// leaves at most an unlisted file and never a listed photo without its files.
class MyPhotos {
public:
    static constexpr const char* PackName = Const::MyPhotosPack;
    static constexpr const char* Folder = "photos";
    static constexpr const char* IndexKey = "my_photos";
    static constexpr const char* NextIdKey = "my_photos_next";
    // Limits: how many photos, how large a file, how many pixels it may claim.
    static constexpr std::size_t MaxPhotos = 500;
    static constexpr std::size_t MaxFileBytes = 64u * 1024 * 1024;
    static constexpr std::int64_t MaxSourcePixels = 120'000'000;
    static constexpr int IconWidth = 400, IconHeight = 288;
    static constexpr int ImageQuality = 90, IconQuality = 86;
    // A shown name is cut to this many bytes (on a character's boundary).
    static constexpr std::size_t MaxShownName = 80;

    struct Entry {
        std::string id;    // "p7"
        std::string name;  // shown: the added file's name
        std::string hash;  // of the added file's bytes
    };
    struct Added {
        std::string fullName;  // "My Photos_p7_s.jpg"
        std::string iconName;  // "p7_s.jpg"
        std::string shownName;
    };

    // dataDir may be null: nothing can be added. The list is read from the preference store.
    MyPhotos(DataDir* dataDir, Log& log);

    const std::vector<Entry>& Entries() const { return _entries; }
    // The pack as the gallery shows it: photos oldest first, their files under Dir().
    Pack MakePack() const;
    // The photo (as the catalogue's records are) of one entry.
    Photo MakePhoto(const Entry& entry) const;
    std::filesystem::path Dir() const;

    // Adds one picture file. The error is the toast's text, naming the file.
    Result<Added> Add(const std::filesystem::path& file);
    // The picture files of a folder (not its subfolders), by name; or the file itself.
    static std::vector<std::filesystem::path> PicturesIn(const std::filesystem::path& path,
                                                         std::size_t* skipped);
    // Removes the photo's copies, its entry and everything stored for it (status, progress,
    // play time, hints, bests). False when no such photo.
    bool Remove(std::string_view fullName);
    const Entry* Find(std::string_view fullName) const;

    // The name to show for a file: its last part, control characters replaced, cut to fit.
    static std::string ShownName(const std::filesystem::path& file);
    static std::string IconNameOf(const std::string& id) { return id + "_s.jpg"; }
    static std::string ImageNameOf(const std::string& id) { return id + ".jpg"; }

private:
    void Load();
    void Store() const;
    std::string NewId();

    DataDir* _dataDir;
    Log* _log;
    std::vector<Entry> _entries;
};

}  // namespace pf
