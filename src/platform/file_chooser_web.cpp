#include "platform/file_chooser.h"

namespace pf {

// A page has no desktop chooser: the gallery leaves its "+" out there.
struct FileChooser::Shared {};

FileChooser::FileChooser() = default;
FileChooser::~FileChooser() = default;
FileChooser::Route FileChooser::Available() {
    return Route::None;
}
const char* FileChooser::RouteName(Route) {
    return "none";
}
bool FileChooser::Open(Route, const std::string&) {
    return false;
}
bool FileChooser::IsOpen() const {
    return false;
}
std::optional<FileChooser::Outcome> FileChooser::Poll() {
    return std::nullopt;
}
std::vector<std::string> FileChooser::PathsOfUris(const std::vector<std::string>&) {
    return {};
}
std::vector<std::string> FileChooser::PathsOfLines(const std::string&) {
    return {};
}

}  // namespace pf
