#pragma once

#include <vector>

namespace pf {

// Lists the values of an enumeration in declaration order. An enumeration takes part by
// specialising EnumValues next to its declaration.
template <class E>
struct EnumValues;

struct EnumExtensions {
    template <class E>
    static std::vector<E> GetValues() {
        const auto& values = EnumValues<E>::values;
        return std::vector<E>(values.begin(), values.end());
    }
};

}  // namespace pf
