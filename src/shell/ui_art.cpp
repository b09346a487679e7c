/*
 * Decodes a named PNG from the ui resource folder and wraps it as a sprite covering the whole
 * texture. Nothing is cached here, so each Get decodes the file again and callers should keep the
 * sprite they receive.
 */
#include "shell/ui_art.h"

#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"

namespace pf {

UiArt::UiArt(Log& log) : _log(log), _dir(Resources::DefaultDir() / "ui") {}

std::shared_ptr<Sprite> UiArt::Get(const std::string& name) {
    auto picture = PictureCodec::DecodeFile(_dir / (name + ".png"));
    if (!picture) {
        _log.Warning("UI picture " + name + " unavailable: " + picture.error());
        return nullptr;
    }
    return Sprite::Whole(std::make_shared<Texture>(std::move(picture).value()));
}

}  // namespace pf
