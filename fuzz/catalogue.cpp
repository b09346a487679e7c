// The catalogue reader, given any text as a document from the network and as a local one: it
// reads or refuses, and what it keeps is safe to use (plain names, one pack per name, every
// address on the base address's scheme and host).
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "platform/plain_name.h"
#include "platform/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* documentUrl :
         {"https://pictures.example/puzzle/icons/v4?day=3", "file:///r/catalogue/puzzle/icons/v4"}) {
        auto read = pf::CatalogueReader::Read(text, documentUrl);
        if (!read) continue;
        const std::string base = read.value().document.BaseUrl;
        const std::string scheme = pf::Url::Scheme(base);
        if (pf::Url::Scheme(documentUrl) != "file" && scheme == "file") std::abort();
        std::vector<std::string> warnings;
        auto packs = pf::CatalogueReader::Prepare(std::move(read.value().document), warnings);
        std::set<std::string> names;
        for (const pf::Pack& pack : packs) {
            if (!pf::PlainName::Is(pack.Name) || !names.insert(pack.Name).second) std::abort();
            for (const pf::Photo& photo : pack.Photos) {
                if (!pf::PlainName::Is(photo.IconName) || !pf::PlainName::Is(photo.ImageName)) std::abort();
                for (const std::string* url : {&photo.IconUrl, &photo.ImageUrl})
                    if (pf::Url::Scheme(*url) != scheme ||
                        pf::Url::Authority(*url) != pf::Url::Authority(base))
                        std::abort();
            }
        }
        pf::CatalogueReader::SortedByOrder(packs);
    }
    return 0;
}
