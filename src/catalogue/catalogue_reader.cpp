/*
 * Turns the text of a catalogue into packs and photos in two stages. Read checks the document and
 * its base address and fails on a fault of the whole, while a bad pack or photo is skipped with a
 * warning. Prepare takes that result, completes the photos, drops those whose addresses leave the
 * base server or folder, and sorts the rest. The entry readers return a reason as text, empty for
 * success, and their callers build the warning from it. SortedByOrder then gives the packs' order
 * without moving them.
 */
#include "catalogue/catalogue_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include "platform/bounded_json.h"
#include "platform/plain_name.h"
#include "platform/url.h"

namespace pf {

namespace {

using Json = nlohmann::ordered_json;

// Keys match whatever their case. The characters are taken as unsigned because tolower is
// undefined for negative values.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The value of the last key matching name (a later duplicate wins, as a field assignment would).
const Json* Find(const Json& object, std::string_view name) {
    const Json* found = nullptr;
    // The object is walked to its end, so {"n": "a", "N": "b"} gives "b". Callers check for an
    // object first, since an array's iterator has no key and would throw.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (SameKey(it.key(), name)) found = &it.value();
    return found;
}

// A null counts as missing, so an optional field keeps its default. The last match decides here
// too: a null after a good value hides that value.
const Json* Present(const Json& object, std::string_view name) {
    const Json* value = Find(object, name);
    return value && !value->is_null() ? value : nullptr;
}

// Numbers written with a fraction, such as 2.0, are held as floating point and give nothing, and
// so does 2147483648, one past the largest int.
std::optional<int> ReadInt(const Json& value) {
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

// Why the photo cannot be used, or empty.
std::string ReadPhoto(const Json& entry, Photo& photo) {
    // The photo is filled in as the checks go, so after a failure it may be half set and the
    // caller must drop it.
    if (!entry.is_object()) return "is not an object";
    const Json* ic = Present(entry, "ic");
    const Json* im = Present(entry, "im");
    if (!ic) return "has no icon name (\"ic\")";
    if (!im) return "has no image name (\"im\")";
    if (!ic->is_string() || !im->is_string()) return "has a file name that is not text";
    photo.IconName = ic->get<std::string>();
    photo.ImageName = im->get<std::string>();
    if (!PlainName::Is(photo.IconName) || !PlainName::Is(photo.ImageName))
        return "has a file name that is not a plain file name";
    // The flag may be a boolean or a whole number: 0 shows the photo, any other number hides it.
    // Without the key the default stays.
    if (const Json* h = Present(entry, "h")) {
        if (h->is_boolean())
            photo.IsHidden = h->get<bool>();
        else if (auto n = ReadInt(*h))
            photo.IsHidden = *n != 0;
        else
            return "has a hidden flag (\"h\") that is not a boolean";
    }
    if (const Json* o = Present(entry, "o")) {
        auto n = ReadInt(*o);
        if (!n) return "has an order (\"o\") that is not a 32-bit integer";
        photo.Order = *n;
    }
    return {};
}

std::string ReadPack(const Json& entry, Pack& pack, std::vector<std::string>& warnings) {
    if (!entry.is_object()) return "is not an object";
    const Json* n = Present(entry, "n");
    if (!n) return "has no name (\"n\")";
    if (!n->is_string()) return "has a name that is not text";
    // Stored before it is checked, so that Read can name the pack in its warning.
    pack.Name = n->get<std::string>();
    if (!PlainName::Is(pack.Name)) return "has a name that is not a plain folder name";
    if (const Json* o = Present(entry, "o")) {
        auto order = ReadInt(*o);
        if (!order) return "has an order (\"o\") that is not a 32-bit integer";
        pack.Order = *order;
    }
    const Json* photos = Present(entry, "p");
    if (!photos) return "has no photo list (\"p\")";
    if (!photos->is_array()) return "has a photo list that is not an array";
    // Skipped photos are counted too, so a warning gives the photo's place in the document, from
    // 0. A pack whose photos all fail is still accepted, with an empty list.
    std::size_t index = 0;
    for (const Json& p : *photos) {
        Photo photo;
        const std::string why = ReadPhoto(p, photo);
        if (why.empty())
            pack.Photos.push_back(std::move(photo));
        else
            warnings.push_back("Catalogue: photo " + std::to_string(index) + " of pack \"" + pack.Name +
                               "\" " + why + "; skipped");
        ++index;
    }
    return {};
}

bool IsWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// Whether the file a file address opens lies inside the folder: decoded first, as the reader of
// the address decodes it, then normalised, then compared element by element.
bool InFolder(const std::string& url, const std::filesystem::path& folder) {
    // Decoding has to come before normalising, or an encoded ".." would pass as an ordinary name.
    // Under /cat, the path /cat/a/../../x.jpg becomes /x.jpg and fails at the first name.
    const std::filesystem::path file = std::filesystem::path(Url::DecodedPath(url)).lexically_normal();
    auto f = file.begin();
    for (const auto& part : folder) {
        if (part.empty()) break;  // the folder's trailing separator
        // Comparing whole elements keeps /cat-2/x.jpg out of /cat, which a comparison of leading
        // text would let in.
        if (f == file.end() || *f != part) return false;
        ++f;
    }
    // Something must follow the folder's own elements: the folder itself, with or without a final
    // slash, is not a file inside it.
    return f != file.end() && !f->empty();
}

}  // namespace

Result<CatalogueReader::Outcome> CatalogueReader::Read(std::string_view text, std::string_view documentUrl) {
    using R = Result<Outcome>;
    // Checked before parsing, so an oversized document costs no parse.
    if (text.size() > MaxDocumentBytes)
        return R::Error("Catalogue: the document has " + std::to_string(text.size()) +
                        " bytes, more than the limit of " + std::to_string(MaxDocumentBytes));
    auto parsed = BoundedJson::ParseOrdered(text);
    if (!parsed) return R::Error("Catalogue: the document " + parsed.error());
    const Json& root = parsed.value();
    if (!root.is_object()) return R::Error("Catalogue: the document's root is not an object");

    Outcome out;
    const Json* u = Present(root, "u");
    if (!u || !u->is_string() || u->get<std::string>().empty())
        return R::Error("Catalogue: the document has no base address (\"u\")");
    std::string base = u->get<std::string>();
    // A relative base is taken from the document's own address, and the scheme checks below need
    // the resolved form.
    if (!documentUrl.empty()) base = Url::Resolve(documentUrl, base);
    const std::string baseScheme = Url::Scheme(base);
    // A document given without an address counts as a local one and may therefore name local
    // files.
    const std::string documentScheme = documentUrl.empty() ? "file" : Url::Scheme(documentUrl);
    if (!IsWeb(baseScheme) && baseScheme != "file")
        return R::Error("Catalogue: the base address \"" + base + "\" is not an http, https or file address");
    if (baseScheme == "file" && documentScheme != "file")
        return R::Error("Catalogue: a document read from " + std::string(documentUrl) +
                        " may not point at local files (\"" + base + "\")");
    out.document.BaseUrl = base;

    // A missing pack list gives an empty catalogue, whereas a pack without a photo list is
    // rejected.
    if (const Json* packs = Present(root, "p")) {
        if (!packs->is_array()) return R::Error("Catalogue: the pack list (\"p\") is not an array");
        std::size_t index = 0;
        // Two packs of one name would share cache files and progress keys: the first one wins.
        std::set<std::string, std::less<>> names;
        for (const Json& p : *packs) {
            Pack pack;
            std::string why = ReadPack(p, pack, out.warnings);
            // The name is recorded only for a pack that read well, so a broken pack does not block
            // a later good one of the same name.
            if (why.empty() && !names.insert(pack.Name).second) why = "has the name of an earlier pack";
            if (why.empty())
                out.document.Packs.push_back(std::move(pack));
            else
                out.warnings.push_back("Catalogue: pack " + std::to_string(index) +
                                       (pack.Name.empty() ? "" : " (\"" + pack.Name + "\")") + " " + why +
                                       "; skipped");
            ++index;
        }
    }
    return R::Ok(std::move(out));
}

// Takes the document by value and consumes it. The base address is expected to have passed Read,
// because its scheme decides which checks the photos get.
std::vector<Pack> CatalogueReader::Prepare(PackWrapper document, std::vector<std::string>& warnings) {
    const std::string scheme = Url::Scheme(document.BaseUrl);
    const std::string host = Url::Authority(document.BaseUrl);
    const std::filesystem::path folder =
        std::filesystem::path(Url::DecodedPath(document.BaseUrl)).lexically_normal();
    // From here the document's own pack list is moved out, so InitializeMissingFields can rely on
    // its other fields but not on that list.
    std::vector<Pack> packs = std::move(document.Packs);
    // Every pack is a button on Home: a document of tens of thousands would take gigabytes.
    if (packs.size() > MaxPacks) {
        warnings.push_back("Catalogue: the document has " + std::to_string(packs.size()) +
                           " packs; only the first " + std::to_string(MaxPacks) + " are kept");
        // The cut goes by place in the document, before any sorting, so a high Order does not save
        // a late pack.
        packs.resize(MaxPacks);
    }
    for (Pack& pack : packs) {
        std::vector<Photo> kept;
        kept.reserve(pack.Photos.size());
        for (Photo& photo : pack.Photos) {
            // Has to run before the checks, which read the photo's icon and image addresses.
            photo.InitializeMissingFields(document, pack);
            bool same = true;
            // Both addresses must match the base in scheme and authority; one that differs drops
            // the whole photo.
            for (const std::string* url : {&photo.IconUrl, &photo.ImageUrl})
                same = same && Url::Scheme(*url) == scheme && Url::Authority(*url) == host;
            bool inside = true;
            // Only local files are held to the folder. A web address may have any path on the same
            // server.
            if (same && scheme == "file")
                for (const std::string* url : {&photo.IconUrl, &photo.ImageUrl})
                    inside = inside && InFolder(*url, folder);
            if (!same)
                warnings.push_back("Catalogue: photo \"" + photo.PhotoFullName() +
                                   "\" would be fetched from another server; skipped");
            else if (!inside)
                warnings.push_back("Catalogue: photo \"" + photo.PhotoFullName() +
                                   "\" would be read from outside the catalogue's folder; skipped");
            else
                kept.push_back(std::move(photo));
        }
        // Higher orders come first, and the stable sort keeps equal ones as the document had them:
        // orders 1, 3, 3 become second, third, first.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Photo& a, const Photo& b) { return a.Order > b.Order; });
        pack.Photos = std::move(kept);
    }
    return packs;
}

// The pointers lead into the given vector, so they hold only while it lives and is not resized.
// Ties keep the vector's order.
std::vector<const Pack*> CatalogueReader::SortedByOrder(const std::vector<Pack>& packs) {
    std::vector<const Pack*> sorted;
    sorted.reserve(packs.size());
    for (const Pack& pack : packs) sorted.push_back(&pack);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Pack* a, const Pack* b) { return a->Order > b->Order; });
    return sorted;
}

}  // namespace pf
