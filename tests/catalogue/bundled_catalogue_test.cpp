// The bundled demo catalogue read the way a real one is: through file:// from the resources, and
// unchanged through a real static web server serving the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/gallery_data.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/texture.h"
#include "services/test_context.h"
#include "support/local_web_server.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

const std::string CatalogueDir = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue";

struct Source {
    const char* name;
    bool served;  // through the web server, else file://
};

// Runs its test once per Source, with an engine and a data folder of its own. Members are built in
// declaration order, the folder before the path taken from it; the engine waits for the
// constructor body, where o.dataDir can be set first.
class BundledCatalogue : public ::testing::TestWithParam<Source> {
protected:
    BundledCatalogue() {
        EngineOptions o = EngineOptions::HeadlessFixedStep();
        o.dataDir = _dir.string();
        engine = std::make_unique<Engine>(o);
        context.emplace(*engine);
        engine->GetHttp().ForceNetwork(GetParam().served);  // file:// needs none
    }
    // The context was built on the engine, so it goes first. GalleryData::instance is static and
    // outlives both; clearing it keeps one test's holder from reaching the next.
    ~BundledCatalogue() override {
        context.reset();
        engine.reset();
        GalleryData::instance = {};
    }
    std::string Root() const { return GetParam().served ? server.Url("") : "file://" + CatalogueDir; }
    template <class F>
    void RunForReal(F done) {
        // Answers come in real time, so the limit is 10 s on the clock, not in engine time.
        // Running out returns silently, and callers must check the result themselves.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !done() && std::chrono::steady_clock::now() < end;) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test::TempFolder _folder{"pieceful_bundled"};
    const fs::path _dir = _folder.Path();
    test::LocalWebServer server{CatalogueDir};
    std::unique_ptr<Engine> engine;
    std::optional<test::TestContext> context;
};

TEST_P(BundledCatalogue, LoadsWithPictureAddressesBesideTheDocument) {
    auto* holder = engine->Tree().CreateObject("GalleryData")->AddComponent<GalleryData>();
    const std::string url = Root() + "/puzzle/icons/v4?day=24";
    holder->catalogueAddress = [url]() -> std::optional<std::string> { return url; };
    RunForReal([&] { return holder->IsLoaded(); });
    ASSERT_TRUE(holder->IsLoaded()) << "from " << url;
    const Photo& photo = holder->PackList()->at(0).Photos.at(0);
    // The document's query, ?day=24, must not leak into picture addresses, which consist of the
    // root, the pack's server folder and the icon's name.
    EXPECT_EQ(photo.IconUrl, Root() + "/" + holder->PackList()->at(0).ServerFolder() + "/" + photo.IconName);

    std::shared_ptr<Texture> icon;
    // icon stays null until the callback hands over a texture, and the wait below watches for
    // that.
    holder->StartTask(
        holder->Pictures().LoadPicture(photo.IconUrl, photo.PackName, photo.IconName,
                                       [&](std::shared_ptr<Texture> t) { icon = std::move(t); }));
    RunForReal([&] { return icon != nullptr; });
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 400);
    EXPECT_EQ(icon->Height(), 288);
}

INSTANTIATE_TEST_SUITE_P(Sources, BundledCatalogue,
                         ::testing::Values(Source{"ThroughFile", false}, Source{"ThroughAWebServer", true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
