#include "app/app_home_pictures.h"

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/picture_codec.h"
#include "platform/texture.h"

namespace pf {

namespace {

std::shared_ptr<Texture> ToTexture(Result<Picture> picture, Log& log, const std::string& url) {
    if (!picture) {
        log.Warning("Picture " + url + " unreadable: " + picture.error());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(picture).value());
}

Task Load(Engine* engine, std::string url, HomePictures::Callback callback) {
    constexpr std::string_view FileScheme = "file://";
    if (url.starts_with(FileScheme)) {
        callback(ToTexture(PictureCodec::DecodeFile(url.substr(FileScheme.size())), engine->GetLog(), url));
        co_return;
    }
    auto state = std::make_shared<std::optional<Result<std::vector<std::uint8_t>>>>();
    engine->GetHttp().GetBytes(
        url, [state](Result<std::vector<std::uint8_t>> bytes) { *state = std::move(bytes); });
    while (!state->has_value()) co_await NextFrame();
    Result<std::vector<std::uint8_t>>& bytes = state->value();
    if (!bytes) {
        engine->GetLog().Warning("Picture " + url + " not fetched: " + bytes.error());
        callback(nullptr);
        co_return;
    }
    callback(ToTexture(PictureCodec::Decode(bytes.value()), engine->GetLog(), url));
}

}  // namespace

Task AppHomePictures::LoadPicture(std::string url, std::string, std::string, Callback callback) const {
    return Load(&_engine, std::move(url), std::move(callback));
}

}  // namespace pf
