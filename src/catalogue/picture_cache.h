#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http_client.h"
#include "platform/picture.h"
#include "platform/result.h"
#include "platform/task.h"

namespace pf {

class BackgroundWork;
class DataDir;
class Engine;
class Log;
class Texture;
struct Sprite;

// Pictures by address, kept in a file cache in the data directory under folder/fileName (a
// pack's name and a picture's file name). The tasks are started by the caller's component
// (StartTask) and stop with it; a cached picture is delivered before StartTask returns.
//
// The cache is a small value: copies share the engine's HTTP client, data directory and log,
// and a running task keeps its own copy, so it outlives whoever made it.
class PictureCache {
public:
    using Callback = std::function<void(std::shared_ptr<Texture>)>;

    // Attempts at one icon of the pre-download before it goes on to the next.
    static constexpr int PreloadAttempts = 4;
    // A bigger download is refused while it arrives.
    static constexpr std::size_t MaxPictureBytes = 32u * 1024 * 1024;
    // The cache's size cap unless the settings say otherwise; past it the least recently used
    // files go, down to TrimFraction of the cap.
    static constexpr std::uintmax_t DefaultMaxBytes = 300u * 1024 * 1024;
    static constexpr double TrimFraction = 0.9;
    // Icons are decoded to at most this many pixels (a 400 x 288 icon stays whole), so a small
    // file that claims a huge picture costs a megabyte of pixels, not sixty-four.
    static constexpr std::int64_t IconMaxPixels = 512 * 512;

    explicit PictureCache(Engine& engine);
    // dataDir may be null: nothing is cached, every picture comes from the network.
    PictureCache(HttpClient& http, DataDir* dataDir, Log& log);

    // Delivers the picture once: from the cache when cached and not forceUpdate, else from the
    // network; an icon (MarkIcons) decoded at a reduced size within IconMaxPixels. From the
    // network, repeating a failed request after a growing pause (HttpRetry) until it succeeds. A
    // download that does not decode, or one that asking again cannot bring (a 404, a refused
    // address), is delivered as null. A cache file that cannot be written is logged
    // and the picture is still delivered.
    Task LoadPicture(std::string url, std::string folder, std::string fileName, Callback callback,
                     bool forceUpdate = false, bool cached = true) const;
    // Ends once the picture is in the cache (at once when it already is), or when it cannot be
    // had: a permanent failure, or maxAttempts failed attempts (0: no limit).
    Task LoadPictureToLocal(std::string url, std::string folder, std::string fileName,
                            int maxAttempts = PreloadAttempts) const;

    // The cache file of folder/fileName; an error for names that are not a PlainName or without
    // a data directory.
    Result<std::filesystem::path> GetLocalPath(std::string_view folder, std::string_view fileName) const;
    // Reads and decodes a cached file at once (within fitPixels unless 0, see
    // PictureCodec::DecodeFitting). True, with the callback called, when it decoded; a file that
    // exists but does not decode is logged and deleted, so it is fetched again.
    bool LoadFromLocal(const Callback& callback, const std::filesystem::path& localPath,
                       std::int64_t fitPixels = 0) const;
    // Whether the cache holds folder/fileName (a file exists; it is not decoded).
    bool IsCached(std::string_view folder, std::string_view fileName) const;

    struct CachedFile {
        std::string folder;
        std::string fileName;
        std::uintmax_t bytes = 0;
    };
    // Every file of the cache (temporary files of unfinished writes aside), sorted by folder
    // and file name.
    std::vector<CachedFile> List() const;

    // A displayable image of the whole picture (or of the rectangle from (0, 0) of the given
    // size), pivot at its centre, 100 pixels to a scene unit; null for no picture.
    static std::shared_ptr<Sprite> CreateSprite(std::shared_ptr<Texture> picture);
    static std::shared_ptr<Sprite> CreateSprite(std::shared_ptr<Texture> picture, int width, int height);

    // File addresses under this one may be fetched (pictures of a catalogue read from the disk);
    // any other file address is refused. Shared by every copy of this cache.
    void TrustFilesUnder(std::string base) const { *_trustedFiles = std::move(base); }
    // Whether a file address is one of those.
    bool IsTrustedFile(std::string_view url) const;
    // Pictures are fetched over https only (the catalogue came over https). Shared by every copy.
    void RequireHttps(bool required) const { *_httpsOnly = required; }
    // The request a picture address is fetched with.
    HttpRequestOptions RequestFor(std::string_view url) const;

    // The pictures under these folder/fileName pairs are icons (the catalogue's, a pack's name
    // and an icon's file name). Shared by every copy.
    void MarkIcons(std::vector<std::pair<std::string, std::string>> icons) const;
    bool IsIcon(std::string_view folder, std::string_view fileName) const;

    // The pictures of this folder are the player's own files in dir (My Photos): read from
    // there, never fetched, never copied into the cache and never trimmed. Shared by every copy.
    void ServeFolderFrom(std::string folder, std::filesystem::path dir) const;
    // The file that serves folder/fileName so, if any.
    std::optional<std::filesystem::path> OwnFile(std::string_view folder, std::string_view fileName) const;

    // The size cap, shared by every copy of this cache.
    void SetMaxBytes(std::uintmax_t bytes) const { _usage->maxBytes = bytes; }
    std::uintmax_t MaxBytes() const { return _usage->maxBytes; }
    // At start (one game per data directory, so no write is under way): removes the temporary
    // files of writes that a killed run left, and trims the cache to its cap.
    void Sweep() const;

    // Writes a cache file whole (temporary file, then rename), then trims the cache to its cap,
    // least recently used first (a hit counts as a use); the new file stays.
    Result<void> Store(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) const;
    // Null, with a warning, for bytes that do not decode within the picture limits.
    std::shared_ptr<Texture> DecodeForCache(std::span<const std::uint8_t> bytes, std::string_view what,
                                            std::int64_t fitPixels = 0) const;
    // DecodeForCache's end, for bytes decoded elsewhere.
    std::shared_ptr<Texture> Decoded(Result<Picture> picture, std::string_view what) const;
    // LoadFromLocal's halves: the bytes of a cached file (none on a miss, or a read error, which is
    // logged), then what their decoding came to: the picture, its use noted; or null, with the
    // damaged file deleted so that it is fetched again.
    std::optional<std::vector<std::uint8_t>> ReadLocal(const std::filesystem::path& localPath) const;
    std::shared_ptr<Texture> KeepLocal(Result<Picture> picture, const std::filesystem::path& localPath) const;
    // Where a full-size picture (fitPixels 0) is decoded off the frame: the engine's background
    // work in a window; null headless, for icons, or without an engine (decoded at once).
    BackgroundWork* DecodesAway(std::int64_t fitPixels) const;

private:
    std::shared_ptr<std::string> _trustedFiles = std::make_shared<std::string>();
    std::shared_ptr<bool> _httpsOnly = std::make_shared<bool>(false);
    std::shared_ptr<std::set<std::string>> _icons = std::make_shared<std::set<std::string>>();
    struct OwnFolder {
        std::string folder;
        std::filesystem::path dir;
    };
    std::shared_ptr<std::optional<OwnFolder>> _own = std::make_shared<std::optional<OwnFolder>>();
    struct Usage {
        std::uintmax_t maxBytes = DefaultMaxBytes;
        std::optional<std::uintmax_t> bytes;  // the cache's size, once counted
    };
    std::shared_ptr<Usage> _usage = std::make_shared<Usage>();
    // Removes the least recently used files until the cache fits; keep stays whatever its age.
    void Trim(const std::filesystem::path& keep) const;
    HttpClient* _http;
    DataDir* _dataDir;
    Log* _log;
    BackgroundWork* _background = nullptr;
};

}  // namespace pf
