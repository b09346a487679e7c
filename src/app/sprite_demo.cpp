/*
 * Builds a small scene whose picture and sound are computed in code, so it needs no asset files.
 * DemoTile makes both in Awake and registers Draw on the render hook, Start sets off the endless
 * sliding, and Update handles the pointer and the back key. The tweens change only the object's
 * transform; Draw reads that transform on each call and works out the corners from it.
 */
#include "app/sprite_demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/picture.h"
#include "platform/sprite.h"
#include "platform/texture.h"

namespace pf {
namespace {

// A rounded tile with a soft vertical gradient and a light rim, drawn once at start-up.
Picture MakeTilePicture(int w, int h) {
    Picture p(w, h);
    const float radius = 18;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = p.Row(y);
        // Runs from 0 in the first row to 1 in the last, so h must be greater than 1.
        float t = static_cast<float>(y) / static_cast<float>(h - 1);
        for (int x = 0; x < w; ++x) {
            // The nearest point of the rectangle inset by the radius. Pixels inside that rectangle
            // get distance 0, and those near a corner are measured from the corner's centre, which
            // rounds it.
            float cx = std::clamp(static_cast<float>(x) + 0.5f, radius, static_cast<float>(w) - radius);
            float cy = std::clamp(static_cast<float>(y) + 0.5f, radius, static_cast<float>(h) - radius);
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // The half pixel softens the edge: a distance of 18 gives 0.5 and alpha 128, while
            // pixel (0, 0) lies about 24.7 away and gets 0.
            float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            // The rim starts 14 pixels from the inset rectangle and is at full strength from 15
            // on.
            float rim = std::clamp(d - (radius - 4), 0.0f, 1.0f) * 0.35f;
            float r = 0.98f - 0.18f * t, g = 0.62f - 0.20f * t, b = 0.30f + 0.10f * t;
            auto channel = [&](float v) {
                // The clamp matters on the rim: in the middle of the top row red is 0.98 + 0.35,
                // which is cut to 1 and stored as 255.
                return static_cast<std::uint8_t>(std::lround(std::clamp(v + rim, 0.0f, 1.0f) * 255));
            };
            row[x * 4 + 0] = channel(r);
            row[x * 4 + 1] = channel(g);
            row[x * 4 + 2] = channel(b);
            row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    }
    return p;
}

// A short bell-like beep: a sine with a quick attack and an exponential fade.
std::shared_ptr<AudioClip> MakeBeep() {
    const int rate = 44100;
    // 44100 * 18 / 100 is 7938 samples, or 0.18 seconds. Multiplying first keeps the integer
    // division exact.
    const int count = rate * 18 / 100;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // Rises over the first 5 ms to avoid a click, and has decayed to about 2 percent by the
        // end.
        double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 22);
        double v = std::sin(2 * 3.14159265358979 * 880 * t) + 0.3 * std::sin(2 * 3.14159265358979 * 1760 * t);
        // The two sines add up to at most 1.3, so dividing by that keeps the peak within 20000,
        // below the 16-bit limit of 32767.
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(v / 1.3 * envelope * 20000));
    }
    return AudioClip::FromPcm("beep", samples, rate, 1);
}

// The stand-in scene until the puzzle screen exists: a tile sliding back and forth, with a
// shadow, that hops a quarter turn and beeps on every click.
class DemoTile : public Component {
protected:
    void Awake() override {
        _sprite = Sprite::Whole(std::make_shared<Texture>(MakeTilePicture(180, 130)));
        _beep = MakeBeep();
        Engine& engine = GetEngine();
        engine.SetClearColor(Color::Hex(0x2b3a4a));
        // The callback captures this, so OnDestroy must remove it by the stored id.
        _renderHook = engine.render.Add([this] { Draw(); });
    }

    void Start() override { Slide(1); }

    void Update() override {
        Engine& engine = GetEngine();
        // World origin at the centre of the screen, one unit a pixel.
        engine.MainCamera().Set(1, {engine.ScreenWidth() * 0.5f, engine.ScreenHeight() * 0.5f});
        if (engine.GetInput().GetPointerDown()) {
            engine.GetAudio().PlayEffect(_beep);
            engine.GetTweens().RotateAdd(Owner(), {0, 0, 90}, 0.25f);
        }
        if (engine.GetInput().BackPressed()) engine.RequestQuit();
    }

    void OnDestroy() override { GetEngine().render.Remove(_renderHook); }

private:
    void Slide(float direction) {
        // At a width of 1280 the tile's centre goes 480 units to either side. Below 320 the clamp
        // holds it in the middle. The width is read again for each slide, so a resize takes effect
        // on the next one.
        float reach = std::max(0.0f, GetEngine().ScreenWidth() * 0.5f - 160.0f);
        // Completion starts the opposite slide, which keeps the motion going without any work in
        // Update.
        GetEngine()
            .GetTweens()
            .MoveLocal(Owner(), {direction * reach, 0, 0}, 1.6f)
            .SetEase(Ease::InOutSine)
            .OnComplete([this, direction] { Slide(-direction); });
    }

    void Draw() {
        Vec3 p = Owner()->Position();
        // Degrees to radians, as cos and sin need.
        float angle = Owner()->WorldRotationZ() * 3.14159265f / 180.0f;
        Vec2 half{_sprite->rect.width * 0.5f, _sprite->rect.height * 0.5f};
        auto corners = [&](Vec2 centre) {
            float c = std::cos(angle), s = std::sin(angle);
            std::array<Vec2, 4> out;
            const Vec2 local[4] = {
                {-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
            // Turns each corner about the tile's centre, then moves it into place. At 90 degrees
            // the local corner (-90, -65) becomes (65, -90).
            for (int i = 0; i < 4; ++i)
                out[static_cast<std::size_t>(i)] =
                    centre + Vec2{local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c};
            return out;
        };
        DrawList& draws = GetEngine().Draws();
        // Only the centre is shifted, outside the rotation, so the shadow falls to the same side
        // however the tile is turned.
        DrawQuad shadow{_sprite->texture.get(), _sprite->rect, corners({p.x + 8, p.y - 10}),
                        Color{0, 0, 0, 0.35f}};
        draws.Add(shadow);
        draws.Add({_sprite->texture.get(), _sprite->rect, corners(p.xy()), Color::White()});
    }

    std::shared_ptr<Sprite> _sprite;
    std::shared_ptr<AudioClip> _beep;
    Event<>::Id _renderHook = 0;
};

}  // namespace

void BuildSpriteDemoScene(SceneTree& tree) {
    GameObject* tile = tree.CreateObject("DemoTile");
    tile->AddComponent<DemoTile>();
}

}  // namespace pf
