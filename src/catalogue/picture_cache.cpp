/*
 * Fetches pictures by address, decodes them into textures and keeps the encoded bytes as files in
 * a size-capped folder. LoadPicture and LoadPictureToLocal hand over to coroutines holding a copy
 * of the cache, which look for the player's own file, then a cached one, and turn to the network
 * last. Downloads pass through Store, which writes the file, adds to a running size and calls Trim
 * past the cap. Icon marks, the player's folder, the https rule and the size count sit behind
 * shared pointers, so a change made through one copy reaches the others. MarkIcons and
 * ServeFolderFrom must come before the loads they should affect.
 */
#include "catalogue/picture_cache.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/background_work.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "platform/file_reader.h"
#include "platform/http_client.h"
#include "platform/http_retry.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/plain_name.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/url.h"

namespace pf {

namespace {

// The cache's own folder in the data directory, so that pack names never meet the game's files.
constexpr const char* CacheFolder = "pictures";

// Fetches url until a request succeeds, pausing more and more between attempts (HttpRetry). It
// gives up on an answer that asking again cannot change (a 404, a refused address, too large)
// and after maxAttempts attempts (0: no limit). out holds the bytes, or the last error.
Task FetchWithRetry(HttpClient* http, Log* log, std::string url, HttpRequestOptions request, int maxAttempts,
                    std::shared_ptr<Result<std::vector<std::uint8_t>>> out) {
    Random random = Random::FromClock();
    for (int attempt = 1;; ++attempt) {
        Result<HttpResponse> answer = co_await http->Fetch(url, request);
        const HttpRetry::Outcome outcome = HttpRetry::Judge(answer, static_cast<double>(std::time(nullptr)));
        if (outcome.verdict == HttpRetry::Verdict::Success) {
            *out = Result<std::vector<std::uint8_t>>::Ok(std::move(answer).value().body);
            co_return;
        }
        // RequestFor sets anyStatus, so a 404 arrives here as an ok answer with a status, not as
        // an error; its text has to be made from the status.
        const std::string error =
            answer.ok() ? "GET " + url + ": HTTP status " + std::to_string(answer.value().status)
                        : answer.error();
        *out = Result<std::vector<std::uint8_t>>::Error(error);
        // The error is already in out at this point, so both ways of giving up leave the last
        // failure for the caller.
        if (outcome.verdict == HttpRetry::Verdict::Permanent) {
            log->Warning("Gave up the picture " + url + ": " + error);
            co_return;
        }
        // Attempts count from 1: with maxAttempts 4 the fourth failure ends the task, after three
        // pauses. With 0 this test never holds.
        if (maxAttempts > 0 && attempt >= maxAttempts) {
            log->Warning("Gave up the picture " + url + " after " + std::to_string(attempt) +
                         " attempts: " + error);
            co_return;
        }
        // Logged for the first failure alone, since an unlimited retry would otherwise add a line
        // to the log at each attempt.
        if (attempt == 1) log->Line("Picture request failed, trying again: " + error);
        co_await WaitForSeconds(HttpRetry::Pause(attempt, outcome.retryAfter, random.Value()));
    }
}

using Bytes = std::vector<std::uint8_t>;

// Decodes the bytes on the background work's thread while frames go on: a full-size picture
// takes a frame's budget several times over.
Task DecodeAway(BackgroundWork& work, std::shared_ptr<const Bytes> bytes,
                std::shared_ptr<Result<Picture>> out) {
    // The job holds its own reference to the bytes, so they stay alive on the other thread even if
    // this task is stopped while it waits. The 0 asks for the full size.
    auto job = work.Post<Result<Picture>>([bytes] { return PictureCodec::DecodeFitting(*bytes, 0); });
    while (!job->Ready()) co_await NextFrame();
    *out = job->Take();
}

// A full-size picture can be let go while it is not shown and decoded again from its file.
void RemakeFromFile(const std::shared_ptr<Texture>& picture, std::int64_t fitPixels,
                    std::filesystem::path path) {
    // Icons get no remake: DecodeFile is given no pixel limit, while an icon was decoded within
    // one. A null picture is accepted, so callers need not check their decoding first.
    if (!picture || fitPixels != 0) return;
    picture->SetRemake([path = std::move(path)] { return PictureCodec::DecodeFile(path); });
}

// Tries the sources in a fixed order: the player's own file, the cached file, the network. Each
// path calls the callback once and ends. The cache and the strings are taken by value because the
// coroutine goes on using them after LoadPicture has returned.
Task LoadPictureTask(PictureCache self, HttpClient* http, Log* log, std::string url, std::string folder,
                     std::string fileName, PictureCache::Callback callback, bool forceUpdate, bool cached,
                     std::int64_t fitPixels) {
    // Null means decoding in place, so a local picture reaches the callback without a co_await on
    // the way. Otherwise frames may pass between reading the file and delivering the picture.
    BackgroundWork* away = self.DecodesAway(fitPixels);
    // DecodeAway needs a place to write that outlasts its own frame; the starting error is
    // replaced before anything reads it.
    auto decoded = std::make_shared<Result<Picture>>(Result<Picture>::Error("not decoded"));
    // An own file settles the request whatever forceUpdate and cached say. If it cannot be read or
    // decoded the callback gets null, and there is no fall back to the network.
    if (auto own = self.OwnFile(folder, fileName)) {
        std::shared_ptr<Texture> picture;
        auto read = FileReader::Read(*own, PictureCache::MaxPictureBytes);
        if (!read.ok()) {
            log->Error("Cannot read the picture: " + read.error());
        } else if (away) {
            co_await DecodeAway(*away, std::make_shared<const Bytes>(std::move(read).value()), decoded);
            picture = self.Decoded(std::move(*decoded), own->string());
        } else {
            picture = self.DecodeForCache(read.value(), own->string(), fitPixels);
        }
        RemakeFromFile(picture, fitPixels, *own);
        if (callback) callback(std::move(picture));
        co_return;
    }
    auto path = self.GetLocalPath(folder, fileName);
    // forceUpdate skips only the reading: the fresh download is still stored over the old file.
    // With cached false the cache is neither read nor written.
    if (!forceUpdate && cached && path.ok()) {
        if (!away) {
            // LoadFromLocal has already called the callback when it returns true. False, for a
            // missing, unreadable or damaged file, falls through to the download.
            if (self.LoadFromLocal(callback, path.value(), fitPixels)) co_return;
        } else if (auto bytes = self.ReadLocal(path.value())) {
            co_await DecodeAway(*away, std::make_shared<const Bytes>(std::move(*bytes)), decoded);
            if (auto picture = self.KeepLocal(std::move(*decoded), path.value())) {
                RemakeFromFile(picture, fitPixels, path.value());
                if (callback) callback(std::move(picture));
                co_return;
            }
        }
    }
    auto download =
        std::make_shared<Result<std::vector<std::uint8_t>>>(Result<std::vector<std::uint8_t>>::Error(""));
    // No attempt limit here: the wait ends with a success or a permanent failure, or when the task
    // is stopped.
    co_await FetchWithRetry(http, log, url, self.RequestFor(url), 0, download);
    if (!download->ok()) {
        if (callback) callback(nullptr);
        co_return;
    }
    // The encoded bytes are needed twice, for decoding and then for Store, so they are shared with
    // the decoding job and not moved into it.
    const auto bytes = std::make_shared<const Bytes>(std::move(*download).value());
    std::shared_ptr<Texture> picture;
    if (away) {
        co_await DecodeAway(*away, bytes, decoded);
        picture = self.Decoded(std::move(*decoded), url);
    } else {
        picture = self.DecodeForCache(*bytes, url, fitPixels);
    }
    // Only a picture that decodes is kept: a broken answer must not become a hit.
    if (cached && picture) {
        // A failure to store costs a warning and not the picture. The remake is set after a
        // successful write because it reads the picture back from that file; without the file
        // there is nothing to decode again.
        if (!path.ok())
            log->Warning("Picture not cached: " + path.error());
        else if (auto stored = self.Store(path.value(), *bytes); !stored.ok())
            log->Warning("Picture not cached: " + stored.error());
        else
            RemakeFromFile(picture, fitPixels, path.value());
    }
    if (callback) callback(std::move(picture));
}

// Brings a picture into the cache without making a texture of it, and reports failures in the log
// alone, since there is no callback. It returns before any request when the folder is the player's
// own or the file is already there.
Task LoadPictureToLocalTask(PictureCache self, HttpClient* http, Log* log, std::string url,
                            std::string folder, std::string fileName, int maxAttempts) {
    if (self.OwnFile(folder, fileName)) co_return;
    auto path = self.GetLocalPath(folder, fileName);
    if (!path.ok()) {
        log->Warning("Picture not cached: " + path.error());
        co_return;
    }
    std::error_code ec;
    // Presence is enough here. A damaged file is noticed when LoadPicture decodes it, and
    // KeepLocal then deletes it.
    if (std::filesystem::is_regular_file(path.value(), ec)) co_return;
    auto download =
        std::make_shared<Result<std::vector<std::uint8_t>>>(Result<std::vector<std::uint8_t>>::Error(""));
    co_await FetchWithRetry(http, log, url, self.RequestFor(url), maxAttempts, download);
    if (!download->ok()) co_return;
    const std::vector<std::uint8_t>& bytes = download->value();
    // Checks the format without a full decode, which keeps an error page sent with a success
    // status out of the cache.
    if (PictureCodec::Detect(bytes) == PictureCodec::Format::Unknown) {
        log->Warning("Picture not cached: " + url + " is not a PNG or JPEG picture");
        co_return;
    }
    if (auto stored = self.Store(path.value(), bytes); !stored.ok())
        log->Warning("Picture not cached: " + stored.error());
}

}  // namespace

// The other constructor leaves _background null, so a cache built without an engine decodes in
// place.
PictureCache::PictureCache(Engine& engine)
    : PictureCache(engine.GetHttp(), engine.GetDataDir(), engine.GetLog()) {
    _background = &engine.Background();
}

BackgroundWork* PictureCache::DecodesAway(std::int64_t fitPixels) const {
    return fitPixels == 0 && _background && _background->Threaded() ? _background : nullptr;
}

PictureCache::PictureCache(HttpClient& http, DataDir* dataDir, Log& log)
    : _http(&http), _dataDir(dataDir), _log(&log) {}

Task PictureCache::LoadPicture(std::string url, std::string folder, std::string fileName, Callback callback,
                               bool forceUpdate, bool cached) const {
    // The limit is settled at the call: a later MarkIcons does not change a load already asked
    // for.
    const std::int64_t fit = IsIcon(folder, fileName) ? IconMaxPixels : 0;
    return LoadPictureTask(*this, _http, _log, std::move(url), std::move(folder), std::move(fileName),
                           std::move(callback), forceUpdate, cached, fit);
}

namespace {
std::string IconKey(std::string_view folder, std::string_view fileName) {
    // No plain name holds a separator, so the pair reads back one way only.
    return std::string(folder) + '/' + std::string(fileName);
}
}  // namespace

void PictureCache::MarkIcons(std::vector<std::pair<std::string, std::string>> icons) const {
    // Each call replaces the earlier marks; it does not add to them.
    _icons->clear();
    for (const auto& [folder, fileName] : icons) _icons->insert(IconKey(folder, fileName));
}

void PictureCache::ServeFolderFrom(std::string folder, std::filesystem::path dir) const {
    *_own = OwnFolder{std::move(folder), std::move(dir)};
}

// Says where the file belongs, not that it exists: a missing file still gets a path here, so
// LoadPicture reports it as unreadable and does not fetch it. The plain-name test keeps fileName
// from leading out of dir.
std::optional<std::filesystem::path> PictureCache::OwnFile(std::string_view folder,
                                                           std::string_view fileName) const {
    if (!*_own || (*_own)->folder != folder || !PlainName::Is(fileName)) return std::nullopt;
    return (*_own)->dir / std::filesystem::path(fileName);
}

bool PictureCache::IsIcon(std::string_view folder, std::string_view fileName) const {
    return _icons->contains(IconKey(folder, fileName));
}

Task PictureCache::LoadPictureToLocal(std::string url, std::string folder, std::string fileName,
                                      int maxAttempts) const {
    return LoadPictureToLocalTask(*this, _http, _log, std::move(url), std::move(folder), std::move(fileName),
                                  maxAttempts);
}

// The task builds the request once per download and reuses it for each attempt, so a change of the
// https rule applies to later downloads and not to one being retried.
HttpRequestOptions PictureCache::RequestFor(std::string_view url) const {
    HttpRequestOptions request;
    request.maxBodyBytes = MaxPictureBytes;
    request.anyStatus = true;
    request.origin = IsTrustedFile(url) ? HttpOrigin::Trusted : HttpOrigin::Outside;
    request.httpsOnly = *_httpsOnly;
    return request;
}

bool PictureCache::IsTrustedFile(std::string_view url) const {
    // An empty base has to be refused first, because any address begins with an empty prefix. An
    // address shorter than the base gives a shorter substr and so does not match.
    const std::string& base = *_trustedFiles;
    if (base.empty() || Url::Scheme(url) != "file" || url.substr(0, base.size()) != base) return false;
    // No way back up out of the catalogue's folder.
    return url.find("/../") == std::string_view::npos && url.find("/./") == std::string_view::npos &&
           !url.ends_with("/..");
}

Result<std::filesystem::path> PictureCache::GetLocalPath(std::string_view folder,
                                                         std::string_view fileName) const {
    using R = Result<std::filesystem::path>;
    if (!_dataDir) return R::Error("there is no data directory");
    // Both names become parts of a path, so they are checked before they are joined to the root.
    if (!PlainName::Is(folder))
        return R::Error("the folder name \"" + std::string(folder) + "\" is not a plain name");
    if (!PlainName::Is(fileName))
        return R::Error("the file name \"" + std::string(fileName) + "\" is not a plain name");
    // Computes the path without touching the disk. Folder "Cats" and file "p1.jpg" give
    // pictures/Cats/p1.jpg under the data directory's root.
    return R::Ok(_dataDir->Root() / CacheFolder / std::filesystem::path(folder) /
                 std::filesystem::path(fileName));
}

// For the player's folder the own file alone decides, even if the cache holds a file of that name.
// A file system error reads as not cached.
bool PictureCache::IsCached(std::string_view folder, std::string_view fileName) const {
    std::error_code ec;
    if (auto own = OwnFile(folder, fileName)) return std::filesystem::is_regular_file(*own, ec);
    auto path = GetLocalPath(folder, fileName);
    return path.ok() && std::filesystem::is_regular_file(path.value(), ec);
}

// symlink_status looks at a link itself, so a dangling link is not a silent miss but goes on to
// FileReader. A read error leaves the file in place; only failed decoding, in KeepLocal, deletes
// it.
std::optional<std::vector<std::uint8_t>> PictureCache::ReadLocal(
    const std::filesystem::path& localPath) const {
    std::error_code ec;
    // Nothing there is a plain miss; anything else that is not a readable regular file (a folder,
    // a pipe, a device, a file over the limit) is refused by FileReader before a byte is read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(localPath, ec))) return std::nullopt;
    auto read = FileReader::Read(localPath, MaxPictureBytes);
    if (!read.ok()) {
        _log->Error("Cannot read the cached picture: " + read.error());
        return std::nullopt;
    }
    return std::move(read).value();
}

std::shared_ptr<Texture> PictureCache::KeepLocal(Result<Picture> picture,
                                                 const std::filesystem::path& localPath) const {
    // Errors from the two file operations below are ignored: a file that cannot be removed fails
    // to decode again next time, and one whose time cannot be set merely looks older to Trim.
    std::error_code ec;
    if (!picture.ok()) {
        // A half-written or damaged file: drop it so the picture is downloaded again.
        _log->Error("The cached picture " + localPath.string() + " does not decode (" + picture.error() +
                    "); it is fetched again");
        std::filesystem::remove(localPath, ec);
        return nullptr;
    }
    // The file's time is its last use: what has not been shown for longest goes first.
    std::filesystem::last_write_time(localPath, std::filesystem::file_time_type::clock::now(), ec);
    return std::make_shared<Texture>(std::move(picture).value());
}

bool PictureCache::LoadFromLocal(const Callback& callback, const std::filesystem::path& localPath,
                                 std::int64_t fitPixels) const {
    auto bytes = ReadLocal(localPath);
    if (!bytes) return false;
    auto picture = KeepLocal(PictureCodec::DecodeFitting(*bytes, fitPixels), localPath);
    if (!picture) return false;
    RemakeFromFile(picture, fitPixels, localPath);
    if (callback) callback(std::move(picture));
    return true;
}

std::shared_ptr<Texture> PictureCache::DecodeForCache(std::span<const std::uint8_t> bytes,
                                                      std::string_view what, std::int64_t fitPixels) const {
    return Decoded(PictureCodec::DecodeFitting(bytes, fitPixels), what);
}

// Unlike KeepLocal this never deletes anything, which matters because the bytes may come from the
// player's own file.
std::shared_ptr<Texture> PictureCache::Decoded(Result<Picture> picture, std::string_view what) const {
    if (!picture.ok()) {
        _log->Warning("The picture " + std::string(what) + " does not decode: " + picture.error());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(picture).value());
}

Result<void> PictureCache::Store(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes) const {
    if (!_dataDir) return Result<void>::Error("there is no data directory");
    std::error_code ec;
    // WriteBytes is given a name relative to the data directory, with forward slashes on each
    // platform, such as "pictures/Cats/p1.jpg".
    const auto relative = std::filesystem::relative(path, _dataDir->Root(), ec);
    if (ec) return Result<void>::Error("cannot place " + path.string() + ": " + ec.message());
    // Through a temporary file and a rename: a run killed half-way leaves no partial hit.
    auto written = _dataDir->WriteBytes(relative.generic_string(), bytes);
    if (!written.ok()) return written;
    // On the first store the size is still unknown; Trim counts the folder with the new file
    // already in it, so adding its bytes again would count them twice. Later stores just add to
    // the total, and Trim recounts from the disk before it removes anything.
    if (!_usage->bytes) Trim(path);  // counts it
    *_usage->bytes += bytes.size();
    if (*_usage->bytes > _usage->maxBytes) Trim(path);
    return written;
}

// Recounts the cache from the disk, removes files if the total is over the cap, and leaves the
// result in _usage for Store to add to.
void PictureCache::Trim(const std::filesystem::path& keep) const {
    if (!_dataDir) return;
    struct File {
        std::filesystem::path path;
        std::uintmax_t bytes;
        std::filesystem::file_time_type used;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const CachedFile& cached : List()) {
        const std::filesystem::path path = _dataDir->Root() / CacheFolder / cached.folder / cached.fileName;
        const auto used = std::filesystem::last_write_time(path, ec);
        // A file whose time cannot be read, for instance because it has just vanished, is neither
        // counted nor considered for removal.
        if (ec) continue;
        files.push_back({path, cached.bytes, used});
        total += cached.bytes;
    }
    if (total > _usage->maxBytes) {
        // Going below the cap leaves room for further stores before the next trim: a cap of 300 MB
        // is trimmed to 270 MB.
        const auto target = static_cast<std::uintmax_t>(static_cast<double>(_usage->maxBytes) * TrimFraction);
        // Oldest time first. KeepLocal renews the time at each hit, so this is the order of last
        // use and not of download.
        std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
        std::size_t removed = 0;
        for (const File& file : files) {
            if (total <= target) break;
            // The paths compare equal because GetLocalPath joins the same root, folder and file
            // name. The empty path that Sweep passes matches no file.
            if (file.path == keep) continue;
            // The total drops only for a file that was really removed, so after a failure the loop
            // goes on to further files.
            if (std::filesystem::remove(file.path, ec) && !ec) {
                total -= file.bytes;
                ++removed;
            }
        }
        _log->Line("Picture cache: removed " + std::to_string(removed) +
                   " least recently used files to stay under " +
                   std::to_string(_usage->maxBytes / (1024 * 1024)) + " MB");
    }
    _usage->bytes = total;
}

void PictureCache::Sweep() const {
    if (!_dataDir) return;
    std::error_code ec;
    std::size_t swept = 0;
    const std::filesystem::path root = _dataDir->Root() / CacheFolder;
    // If the folder does not exist yet, the error code overload yields an empty range and the loop
    // is skipped.
    for (const auto& folder : std::filesystem::directory_iterator(root, ec)) {
        if (!folder.is_directory(ec)) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path(), ec)) {
            const std::string name = file.path().filename().string();
            // The temporary names of DataDir::WriteBytes; no cache file starts with a dot.
            if (name.front() != '.' || name.find(".tmp-") == std::string::npos) continue;
            // A link with such a name is removed as well; remove deletes the link itself, not what
            // it points to.
            if (!file.is_regular_file(ec) && !file.is_symlink(ec)) continue;
            if (std::filesystem::remove(file.path(), ec)) ++swept;
        }
    }
    if (swept > 0) _log->Line("Picture cache: removed " + std::to_string(swept) + " unfinished writes");
    // Besides trimming, this sets the running size, so the first Store after it need not count the
    // folder.
    Trim({});
}

std::vector<PictureCache::CachedFile> PictureCache::List() const {
    std::vector<CachedFile> files;
    if (!_dataDir) return files;
    std::error_code ec;
    const std::filesystem::path root = _dataDir->Root() / CacheFolder;
    for (const auto& folder : std::filesystem::directory_iterator(root, ec)) {
        if (!folder.is_directory(ec)) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path(), ec)) {
            const std::string name = file.path().filename().string();
            // Leaving out dot names also keeps unfinished writes out of Trim's total and away from
            // its removals.
            if (!file.is_regular_file(ec) || name.front() == '.') continue;
            files.push_back({folder.path().filename().string(), name, file.file_size(ec)});
        }
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end(), [](const CachedFile& a, const CachedFile& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.fileName < b.fileName;
    });
    return files;
}

// A failed load delivers a null picture, and null passes straight through, so a callback can hand
// on what it got without a check.
std::shared_ptr<Sprite> PictureCache::CreateSprite(std::shared_ptr<Texture> picture) {
    if (!picture) return nullptr;
    return Sprite::Whole(std::move(picture));
}

std::shared_ptr<Sprite> PictureCache::CreateSprite(std::shared_ptr<Texture> picture, int width, int height) {
    if (!picture) return nullptr;
    return Sprite::Create(std::move(picture),
                          Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace pf
