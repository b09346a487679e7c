#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "state/pack.h"
#include "state/pack_wrapper.h"

namespace pf {

// Reads the catalogue document into its records. Keys are matched without regard to case and
// unknown keys are ignored; absent keys leave their defaults. Entries that cannot be used are
// skipped with a warning each and the rest of the document is kept: a pack without a name or a
// photo list, a pack of the name of an earlier one, a photo without an icon or image name, names
// that are not plain file names, and wrong value types. The document itself is unreadable
// without a base address, when its root is not an object, when it is too large or too deeply
// nested, or when its base address would lead somewhere the document's own address does not
// allow (a network document never points at local files).
class CatalogueReader {
public:
    static constexpr std::size_t MaxDocumentBytes = 4u * 1024 * 1024;
    // Packs past this many (in document order) are dropped with a warning by Prepare.
    static constexpr std::size_t MaxPacks = 500;

    struct Outcome {
        PackWrapper document;
        std::vector<std::string> warnings;
    };

    // documentUrl is where the text came from: a relative base address is resolved against it
    // and its scheme decides which base addresses are allowed.
    static Result<Outcome> Read(std::string_view text, std::string_view documentUrl);

    // The packs ready for the holder, in document order: every photo's addresses and pack name
    // derived, each pack's photos sorted by descending rank (stable), at most MaxPacks. A photo
    // whose address would leave the base address's scheme and host, or a file base address's
    // folder, is dropped with a warning.
    static std::vector<Pack> Prepare(PackWrapper document, std::vector<std::string>& warnings);

    // Packs by descending rank, equal ranks in their given order.
    static std::vector<const Pack*> SortedByOrder(const std::vector<Pack>& packs);
};

}  // namespace pf
