#include "platform/resources.h"

#include "platform/data_dir.h"

namespace pf {

Resources::Resources(std::filesystem::path dir) : _dir(std::move(dir)) {}

std::filesystem::path Resources::DefaultDir() {
    return PIECEFUL_RESOURCE_DIR;
}

Result<std::string> Resources::LoadText(std::string_view name) const {
    using R = Result<std::string>;
    // The same checks as for data files, so a name can never leave the resource folder.
    DataDir folder(_dir);
    std::string base(name);
    if (auto checked = folder.FullPath(base); !checked.ok()) return R::Error("resource: " + checked.error());
    for (const char* extension : {".json", ".txt"}) {
        if (folder.Exists(base + extension)) {
            auto text = folder.ReadText(base + extension);
            if (!text.ok()) return R::Error("resource \"" + base + "\": " + text.error());
            return text;
        }
    }
    return R::Error("no resource \"" + base + "\" (.json or .txt) in " + _dir.string());
}

}  // namespace pf
