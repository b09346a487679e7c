#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class Piece;
class GameObject;
class Image;
struct Sprite;
class Texture;
struct Rect;

// One jigsaw-shaped cell of the picture. Its turn is kept as a whole number of quarter turns so
// that four turns read as upright again, exactly.
class Tile : public Component {
public:
    int tileIndex = 0;
    Vec2 finalPosition;  // home cell
    Vec2 position;       // cell while on the board
    Handle<Piece> piece;
    Handle<GameObject> mask;      // highlight overlay, hidden except while flashing
    Handle<GameObject> shadowTr;  // the shadow; moves to the shadow layer once the tile joins
    Handle<GameObject> border;    // frame on the picture's outer ring
    Vec3 shadowOffset;            // shadow − tile in world space, fixed at the first join

    // Raised by any tile's move and lowered when one ends (on the running board).
    static bool IsMoving();
    static void SetMoving(bool moving);

    // The tile template: tile, "Image" (soft mask) with "Picture", "Mask", "Shadow", "Border".
    static GameObject* Build(SceneTree& tree, GameObject* parent);

    // Sets the tile up as tile i: home cell, frame, scale, shadow, shape and picture. The mask
    // and the picture are optional (a board without textures still plays).
    void Dress(int index, bool inTray, const std::shared_ptr<Sprite>& maskSprite,
               const std::shared_ptr<Texture>& picture, const Rect& pictureRect);

    void GetFinalPosition();
    bool IsEdgeTile() const;
    void UpdateShadow(float offset);
    void UpdateBorder();
    void SetPiece(Piece* newPiece);
    void MoveTo(Vec3 localTarget);
    void RotateRandom();
    void Rotate90();
    // A quarter turn at once and without the joining test: for a tile in the hand, which joins
    // when it is dropped.
    void TurnHeld() { SetQuarterTurns(_quarterTurns + 1); }
    bool IsFinalRotation() const;
    void DoMatchAnimation();

    int QuarterTurns() const { return _quarterTurns; }
    bool IsRotating() const { return _isRotating; }
    // The join flash shows over the tile (its mask is up on a shown tile).
    bool IsFlashing() const;
    // The frame's corner offsets against the tile's rectangle, as UpdateBorder set them.
    Vec2 BorderOffsetMin() const { return _borderOffsetMin; }
    Vec2 BorderOffsetMax() const { return _borderOffsetMax; }
    float MaskAlpha() const { return _maskAlpha; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnRepositionComplete();
    void SetQuarterTurns(int turns);
    void SetMaskAlpha(float alpha);
    Task MatchFlash();

    bool _isRotating = false;
    int _quarterTurns = 0;  // 0 … 3
    Vec2 _borderOffsetMin;
    Vec2 _borderOffsetMax;
    float _maskAlpha = 0;
    TaskHandle _flash;
};

}  // namespace pf
