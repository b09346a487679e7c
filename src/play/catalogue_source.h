#pragma once

#include <cstddef>
#include <string>

namespace pf {

// What the preference facade needs of the loaded catalogue: its packs in document order, each
// with a name, a rank and the icon names of its photos. The catalogue holder implements it and
// registers itself with Prefs::SetCatalogue.
class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;

    virtual bool HasPackList() const = 0;
    virtual std::size_t PackCount() const = 0;
    virtual const std::string& PackName(std::size_t pack) const = 0;
    virtual int PackOrder(std::size_t pack) const = 0;
    virtual std::size_t PhotoCount(std::size_t pack) const = 0;
    virtual const std::string& PhotoIconName(std::size_t pack, std::size_t photo) const = 0;
};

}  // namespace pf
