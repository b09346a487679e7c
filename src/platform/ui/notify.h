#pragma once

namespace pf {

// Passed to setters that can raise a value-changed event, so every call site says which it wants.
enum class Notify { Yes, No };

}  // namespace pf
