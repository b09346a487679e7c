#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/gallery_host.h"
#include "platform/result.h"
#include "state/pack_wrapper.h"

namespace pf {

class Engine;

// The gallery's host until the catalogue holder and the picture cache arrive: the catalogue
// read from a document (the built-in one by default), pictures fetched by address through the
// engine's HTTP client (local file addresses read at once, like cached pictures), and the
// gallery's analytics events sent to the analytics sink.
class AppGalleryHost : public GalleryHost {
public:
    static constexpr float RetryPause = 0.3f;

    explicit AppGalleryHost(Engine& engine) : _engine(engine) {}
    ~AppGalleryHost() override;

    // Reads a catalogue document and registers its packs with Prefs (the catalogue holder's job
    // once it is there). Picture addresses start from baseUrl when given, else from the
    // document's "u", else from the document's folder.
    Result<void> LoadCatalogue(const std::filesystem::path& document, const std::string& baseUrl = "");
    // The game's own catalogue of the built resources.
    static std::filesystem::path BuiltInCatalogue();
    Result<void> LoadBuiltInCatalogue();
    void SetPacks(PackWrapper packs);

    bool AnyPacks() const override;
    std::vector<const Pack*> GetPacks() const override;
    const Photo* GetCurrentPhoto() const override;
    Task LoadPicture(std::string url, std::string folder, std::string fileName,
                     PictureCallback callback) const override;

    void PackSelected() override;
    void DifficultyDialogOpen() override;
    void RotationOn() override;
    void LogCategoryGameStarted() override;
    void DifficultyLevel(std::string_view difficultyName) override;

private:
    Engine& _engine;
    std::shared_ptr<PackWrapper> _packs;
};

}  // namespace pf
