#pragma once

#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

// The main camera: maps screen pixels (origin bottom-left) to world units and back.
// world = (screen - offset) / scale.
class Camera {
public:
    void Set(float scale, Vec2 offset) {
        _scale = scale;
        _offset = offset;
    }
    float Scale() const { return _scale; }
    Vec2 Offset() const { return _offset; }
    Vec3 ScreenToWorld(Vec2 screen) const { return {(screen - _offset) / _scale, 0}; }
    Vec2 WorldToScreen(Vec3 world) const { return world.xy() * _scale + _offset; }

private:
    float _scale = 1;
    Vec2 _offset;
};

}  // namespace pf
