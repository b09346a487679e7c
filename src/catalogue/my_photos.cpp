/*
 * Keeps pictures picked by the user as JPEG copies with small icons in the data directory, and the
 * list of them in the preference store. The constructor reads the list; Add and Remove change it
 * in memory and write it back through Store. A photo's file names, URLs and the full name by which
 * Find and Remove look it up all follow from its entry's id. MakePack turns the entries into a
 * catalogue pack. Without a data directory Add refuses, while the stored list still loads.
 */
#include "catalogue/my_photos.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/data_dir.h"
#include "platform/file_reader.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/picture_fit.h"
#include "platform/pref_store.h"
#include "platform/url.h"
#include "state/prefs.h"

namespace pf {

namespace {

using Json = nlohmann::json;

// FNV-1a, 64 bits: enough to know the same file again, not a defence against anyone.
std::string HashOf(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Encodes each part by itself so that the slashes between them stay. The root is skipped, because
// the loop adds its own slash: for /data/x.jpg it appends /data and then /x.jpg.
std::string FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const auto& part : path) {
        if (part == path.root_path()) continue;
        url += '/';
        url += Url::EncodeSegment(part.string());
    }
    return url;
}

bool IsPictureName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// An id the game made: "p" and digits.
bool IsOwnId(const std::string& id) {
    // An id becomes part of a file name, so nothing but digits may follow the p. Up to ten digits
    // pass, which covers the largest int: p2147483647 has 11 characters.
    return id.size() > 1 && id.size() < 12 && id[0] == 'p' &&
           std::all_of(id.begin() + 1, id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

MyPhotos::MyPhotos(DataDir* dataDir, Log& log) : _dataDir(dataDir), _log(&log) {
    Load();
}

std::filesystem::path MyPhotos::Dir() const {
    return _dataDir ? _dataDir->Root() / Folder : std::filesystem::path();
}

void MyPhotos::Load() {
    _entries.clear();
    PrefStore& store = Prefs::Store();
    if (!store.HasKey(IndexKey)) return;
    const std::string text = store.GetString(IndexKey);
    // Parsing without exceptions: unreadable text comes back as a discarded value, which is no
    // array, so it ends in the same branch as a wrong type.
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        _log->Warning("My Photos: the stored list is not readable; it shows none until a photo is added");
        return;
    }
    for (const Json& item : doc) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
        Entry entry{item["id"].get<std::string>(), item.value("name", std::string()),
                    item.value("hash", std::string())};
        if (!IsOwnId(entry.id)) {
            _log->Warning("My Photos: skipped an entry with the id \"" + entry.id + "\"");
            continue;
        }
        std::error_code ec;
        // Both files must be there, and a failed check counts as missing. The entry is dropped in
        // memory alone; the stored list keeps it until the next Store.
        if (_dataDir && !(std::filesystem::is_regular_file(Dir() / ImageNameOf(entry.id), ec) &&
                          std::filesystem::is_regular_file(Dir() / IconNameOf(entry.id), ec))) {
            _log->Warning("My Photos: the files of " + entry.id + " (" + entry.name +
                          ") are missing; skipped");
            continue;
        }
        if (entry.name.empty()) entry.name = entry.id;
        _entries.push_back(std::move(entry));
        // Keeps the list within the room that MakePack reserves.
        if (_entries.size() >= MaxPhotos) break;
    }
}

void MyPhotos::Store() const {
    Json doc = Json::array();
    for (const Entry& e : _entries) doc.push_back({{"id", e.id}, {"name", e.name}, {"hash", e.hash}});
    PrefStore& store = Prefs::Store();
    // File names need not be valid UTF-8, and dump would throw on such bytes by default; this
    // handler replaces them.
    store.SetString(IndexKey, doc.dump(-1, ' ', false, Json::error_handler_t::replace));
    store.CommitThisFrame();
}

// Starts from the stored counter and steps over ids that are in the list or whose image file is on
// disk. With the counter at 3 and p3 and p4 in use it returns p5 and stores 6. Remove does not
// turn the counter back, so an id is not handed out again while the counter is kept.
std::string MyPhotos::NewId() {
    PrefStore& store = Prefs::Store();
    int next = std::max(1, store.GetInt(NextIdKey, 1));
    // Never a name in use, whatever the counter says (a list written by hand, a counter lost).
    auto taken = [&](int n) {
        const std::string id = "p" + std::to_string(n);
        std::error_code ec;
        return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.id == id; }) ||
               (_dataDir && std::filesystem::exists(Dir() / ImageNameOf(id), ec));
    };
    while (taken(next)) ++next;
    store.SetInt(NextIdKey, next + 1);
    return "p" + std::to_string(next);
}

Photo MyPhotos::MakePhoto(const Entry& entry) const {
    Photo photo;
    photo.IconName = IconNameOf(entry.id);
    photo.ImageName = ImageNameOf(entry.id);
    photo.PackName = PackName;
    photo.IconUrl = FileUrl(Dir() / photo.IconName);
    photo.ImageUrl = FileUrl(Dir() / photo.ImageName);
    return photo;
}

Pack MyPhotos::MakePack() const {
    Pack pack;
    pack.Name = PackName;
    // Before every pack of the catalogue.
    pack.Order = std::numeric_limits<int>::max();
    // Room for every photo there may be: the gallery holds pointers into this list while
    // photos are added.
    pack.Photos.reserve(MaxPhotos);
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        pack.Photos.push_back(MakePhoto(_entries[i]));
        pack.Photos.back().Order = static_cast<int>(i);
    }
    return pack;
}

std::string MyPhotos::ShownName(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    if (name.empty()) name = file.parent_path().filename().string();
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (name.size() > MaxShownName) {
        // When name[cut] is a continuation byte, the cut would split a character, so it moves back
        // to that character's first byte and the whole character goes. The ellipsis comes on top
        // of MaxShownName.
        std::size_t cut = MaxShownName;
        // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut) + "…";
    }
    return name;
}

std::vector<std::filesystem::path> MyPhotos::PicturesIn(const std::filesystem::path& path,
                                                        std::size_t* skipped) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Anything but a folder is passed on as it is, even a path that does not exist; Add then
    // reports it. skipped is not written in this case.
    if (!std::filesystem::is_directory(path, ec)) {
        files.push_back(path);
        return files;
    }
    std::size_t others = 0;
    for (const auto& item : std::filesystem::directory_iterator(path, ec)) {
        std::error_code itemEc;
        if (item.is_regular_file(itemEc) && IsPictureName(item.path()))
            files.push_back(item.path());
        else if (!item.is_directory(itemEc))
            ++others;
    }
    // The directory iterator gives no fixed order.
    std::sort(files.begin(), files.end());
    if (skipped) *skipped = others;
    return files;
}

Result<MyPhotos::Added> MyPhotos::Add(const std::filesystem::path& file) {
    using R = Result<Added>;
    const std::string shown = ShownName(file);
    if (!_dataDir) return R::Error(shown + " was not added: there is no data directory");
    if (_entries.size() >= MaxPhotos)
        return R::Error(shown + " was not added: My Photos holds " + std::to_string(MaxPhotos) +
                        " photos at most");
    auto read = FileReader::Read(file, MaxFileBytes);
    if (!read.ok()) {
        // The reader's error text decides the message, so these phrases must match its wording;
        // otherwise the general message below is given.
        const std::string& why = read.error();
        if (why.find("larger than the limit") != std::string::npos)
            return R::Error(shown + " is too large (more than " +
                            std::to_string(MaxFileBytes / (1024 * 1024)) + " MB)");
        if (why.find("it is a folder") != std::string::npos) return R::Error(shown + " is a folder");
        return R::Error(shown + " cannot be read");
    }
    const std::vector<std::uint8_t>& bytes = read.value();
    if (PictureCodec::Detect(bytes) == PictureCodec::Format::Unknown)
        return R::Error(shown + " is not a picture (PNG or JPEG)");
    // Taken over the file as it was read, so the same picture saved anew has another hash and is
    // let in.
    const std::string hash = HashOf(bytes);
    for (const Entry& e : _entries)
        if (e.hash == hash) return R::Error(shown + " is in My Photos already");
    const int width = Const::ImageSize.x, height = Const::ImageSize.y;
    auto decoded = PictureCodec::DecodeCovering(bytes, width, height, MaxSourcePixels);
    if (!decoded.ok()) {
        _log->Warning("My Photos: " + file.string() + ": " + decoded.error());
        if (decoded.error().find("larger than") != std::string::npos ||
            decoded.error().find("too large") != std::string::npos)
            return R::Error(shown + " is too large");
        return R::Error(shown + " does not open as a picture");
    }
    const Picture fitted = PictureFit::Cover(decoded.value(), width, height);
    // The full picture is not needed any more: the icon is made from the fitted one. It is let go
    // before the icon and the encodings take memory.
    decoded.value().Release();
    const Picture icon = PictureFit::Cover(fitted, IconWidth, IconHeight);
    auto image = PictureCodec::EncodeJpeg(fitted, ImageQuality);
    auto iconBytes = PictureCodec::EncodeJpeg(icon, IconQuality);
    if (!image.ok() || !iconBytes.ok())
        return R::Error(shown + " was not added: " + (image.ok() ? iconBytes.error() : image.error()));

    // Asked for only after encoding has worked, so a refused picture uses up no number.
    const std::string id = NewId();
    const std::string imagePath = std::string(Folder) + "/" + ImageNameOf(id);
    const std::string iconPath = std::string(Folder) + "/" + IconNameOf(id);
    // Each file is written whole or not at all; the list only names a photo once both are there.
    if (auto written = _dataDir->WriteBytes(imagePath, image.value()); !written.ok()) {
        _log->Error("My Photos: " + written.error());
        return R::Error(shown + " was not added: " +
                        (written.error().find("No space") != std::string::npos
                             ? std::string("the disk is full")
                             : std::string("the copy cannot be written")));
    }
    if (auto written = _dataDir->WriteBytes(iconPath, iconBytes.value()); !written.ok()) {
        _log->Error("My Photos: " + written.error());
        std::error_code ec;
        // Without its icon the image belongs to no entry, and NewId would step over its name.
        std::filesystem::remove(Dir() / ImageNameOf(id), ec);
        return R::Error(shown + " was not added: " +
                        (written.error().find("No space") != std::string::npos
                             ? std::string("the disk is full")
                             : std::string("the copy cannot be written")));
    }
    _entries.push_back({id, shown, hash});
    Store();
    _log->Line("My Photos: added " + file.string() + " as " + id);
    // Must be built like the names that Find and Remove compare with: pack name, underscore, icon
    // name.
    return R::Ok({std::string(PackName) + "_" + IconNameOf(id), IconNameOf(id), shown});
}

// The pointer leads into _entries and must not be kept across an Add or Remove.
const MyPhotos::Entry* MyPhotos::Find(std::string_view fullName) const {
    for (const Entry& e : _entries)
        if (std::string(PackName) + "_" + IconNameOf(e.id) == fullName) return &e;
    return nullptr;
}

bool MyPhotos::Remove(std::string_view fullName) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
        return std::string(PackName) + "_" + IconNameOf(e.id) == fullName;
    });
    if (it == _entries.end()) return false;
    // Copied first, because erase ends the iterator's use and the id is still needed for the file
    // names.
    const std::string id = it->id;
    _entries.erase(it);
    Store();
    Prefs::ForgetPhoto(fullName);
    std::error_code ec;
    if (_dataDir) {
        // Errors are ignored: the photo is out of the list already, and an image left on disk only
        // makes NewId skip its number.
        std::filesystem::remove(Dir() / ImageNameOf(id), ec);
        std::filesystem::remove(Dir() / IconNameOf(id), ec);
    }
    _log->Line("My Photos: removed " + id);
    return true;
}

}  // namespace pf
