/*
 * Builds a tile's elements, dresses them as one cell of the picture and runs the tile's moves,
 * turns and join flash as tweens. Dress must follow Build, since it fills the child elements Build
 * made. Moves and animated turns end later, in callbacks that hand the tile to the board through
 * OnRepositionComplete. The moving flag sits on the running board, so all tiles share it. After
 * the first join the shadow is no longer a child of the tile, and LateUpdate and OnDestroy take
 * over what the parent link did.
 */
#include "board/tile.h"

#include "board/board.h"
#include "board/game_state.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/rect.h"
#include "platform/sprite.h"
#include "platform/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace pf {

bool Tile::IsMoving() {
    const Board* b = Board::instance.Get();
    return b && b->tileMoving;
}
void Tile::SetMoving(bool moving) {
    if (Board* b = Board::instance.Get()) b->tileMoving = moving;
}

// Dress finds "Image" and "Picture" by these names, so a rename has to be made in both places.
// Shadow and mask take no raycasts, which leaves the press to the picture.
GameObject* Tile::Build(SceneTree& tree, GameObject* parent) {
    GameObject* root = RectTransform::Create(tree, "Tile", parent)->Owner();
    auto* tile = root->AddComponent<Tile>();
    GameObject* shadow = RectTransform::Create(tree, "Shadow", root)->Owner();
    auto* shadowImage = shadow->AddComponent<Image>();
    shadowImage->color = Color{0, 0, 0, 0.5f};
    shadowImage->raycastTarget = false;
    GameObject* image = RectTransform::Create(tree, "Image", root)->Owner();
    GameObject* picture = RectTransform::Create(tree, "Picture", image)->Owner();
    picture->AddComponent<Image>();
    GameObject* mask = RectTransform::Create(tree, "Mask", root)->Owner();
    auto* maskImage = mask->AddComponent<Image>();
    maskImage->raycastTarget = false;
    mask->SetActive(false);
    auto* border = RectTransform::Create(tree, "Border", root);
    // Anchored to both corners, the frame follows the tile's size, and its size delta is only what
    // it sticks out by.
    border->SetAnchors({0, 0}, {1, 1});
    border->SetSizeDelta({0, 0});
    border->Owner()->SetActive(false);
    tile->shadowTr = shadow;
    tile->mask = mask;
    tile->border = border->Owner();
    return root;
}

void Tile::Dress(int index, bool inTray, const std::shared_ptr<Sprite>& maskSprite,
                 const std::shared_ptr<Texture>& picture, const Rect& pictureRect) {
    tileIndex = index;
    // The home cell comes first: UpdateBorder reads finalPosition to tell whether the tile is on
    // the outer ring.
    GetFinalPosition();
    UpdateBorder();
    const float scale = inTray ? GameState::Current().tileScaleInScrollView : 1.0f;
    Owner()->SetLocalScale({scale, scale, scale});
    // Without a mask sprite the picture's rectangle sets the size of every part.
    const Vec2 maskSize = maskSprite ? maskSprite->rect.Size() : pictureRect.Size();
    if (auto* s = shadowTr.Get()) {
        if (auto* img = s->GetComponent<Image>()) img->SetSprite(maskSprite);
        if (auto* rt = s->GetComponent<RectTransform>()) rt->SetSizeDelta(maskSize);
    }
    UpdateShadow(inTray ? GameState::Current().shadowOffset : GameState::Current().shadowOffsetInBoard);
    if (auto* rt = RectTransform::Ensure(Owner())) rt->SetSizeDelta(maskSize);
    if (GameObject* image = Owner()->FindChild("Image")) {
        if (auto* rt = image->GetComponent<RectTransform>()) rt->SetSizeDelta(maskSize);
        if (GameObject* pic = image->FindChild("Picture")) {
            if (auto* img = pic->GetComponent<Image>(); img && picture)
                img->SetSprite(Sprite::Create(picture, pictureRect, {0.5f, 0.5f}, 100));
            // The picture keeps the size of its own cut-out while the parts around it take the
            // mask's, so a difference between the two does not stretch it.
            if (auto* rt = pic->GetComponent<RectTransform>()) rt->SetSizeDelta(pictureRect.Size());
        }
    }
    if (auto* m = mask.Get()) {
        if (auto* img = m->GetComponent<Image>()) img->SetSprite(maskSprite);
        if (auto* rt = m->GetComponent<RectTransform>()) rt->SetSizeDelta(maskSize);
    }
}

// Indices run row by row from the top left, while cells count y from the bottom. With 4 columns
// and 3 rows, index 5 gives x = 5 % 4 = 1 and y = 2 - 5 / 4 = 1, and index 0 gives (0, 2).
void Tile::GetFinalPosition() {
    finalPosition = {static_cast<float>(tileIndex % Board::Col()),
                     static_cast<float>((Board::Row() - 1) - tileIndex / Board::Col())};
}

bool Tile::IsEdgeTile() const {
    return finalPosition.x == 0 || finalPosition.x == static_cast<float>(Board::Col() - 1) ||
           finalPosition.y == 0 || finalPosition.y == static_cast<float>(Board::Row() - 1);
}

void Tile::UpdateShadow(float offset) {
    GameObject* s = shadowTr.Get();
    if (!s) return;
    if (auto* rt = s->GetComponent<RectTransform>()) {
        rt->SetAnchoredPosition({offset, -offset});
        // What the shadow carries (the high-contrast outline) stays on the tile itself.
        for (GameObject* child : s->Children())
            if (auto* c = child->GetComponent<RectTransform>()) c->SetAnchoredPosition({-offset, offset});
    } else {
        // Without a rectangle the shadow is placed in local space and keeps its depth.
        Vec3 p = s->LocalPosition();
        s->SetLocalPosition({offset, -offset, p.z});
    }
}

void Tile::UpdateBorder() {
    const float x = finalPosition.x, y = finalPosition.y;
    const float lastX = static_cast<float>(Board::Col() - 1), lastY = static_cast<float>(Board::Row() - 1);
    if (!(x == 0 || x == lastX || y == 0 || y == lastY)) return;
    // Flush on the picture's outer edge, 10 past the tile inwards so neighbouring frames overlap.
    _borderOffsetMin = {x == 0 ? 0.0f : -10.0f, y == 0 ? 0.0f : -10.0f};
    _borderOffsetMax = {x == lastX ? 0.0f : 10.0f, y == lastY ? 0.0f : 10.0f};
    if (auto* b = border.Get()) {
        if (auto* rt = b->GetComponent<RectTransform>()) {
            // Stretched over the tile: size and place follow from the two corner offsets.
            const Vec2 size = _borderOffsetMax - _borderOffsetMin;
            rt->SetSizeDelta(size);
            // The anchored position is where the pivot lies between the two corners. The bottom
            // left tile has offsets (0, 0) and (10, 10), so its size delta is (10, 10) and a
            // centred pivot goes to (5, 5).
            const Vec2 pivot = rt->Pivot();
            rt->SetAnchoredPosition(
                {_borderOffsetMin.x + size.x * pivot.x, _borderOffsetMin.y + size.y * pivot.y});
        }
        b->SetActive(true);
    }
}

void Tile::SetPiece(Piece* newPiece) {
    // Tests the old piece, so the assignment has to stay last. A later change from one piece to
    // another keeps the offset measured at the first join; without a shadow layer the shadow stays
    // a child and follows by itself.
    if (!piece) {
        auto* s = shadowTr.Get();
        auto* mono = MonoUtils::instance.Get();
        if (s && mono && mono->shadowRegion) {
            s->SetParent(mono->shadowRegion.Get(), true);
            shadowOffset = s->Position() - Owner()->Position();
        }
    }
    piece = newPiece;
}

void Tile::LateUpdate() {
    if (!piece) return;
    // A shadow still under the tile is left out, as no offset has been measured for it.
    if (auto* s = shadowTr.Get(); s && s->Parent() != Owner())
        s->SetPosition(Owner()->Position() + shadowOffset);
}

void Tile::OnDestroy() {
    // A joined tile's shadow lives on the shadow layer and would outlive it.
    if (auto* s = shadowTr.Get(); s && s->Parent() != Owner()) Tree().DestroyImmediate(s);
}

void Tile::MoveTo(Vec3 localTarget) {
    SetMoving(true);
    Handle<Tile> self(this);
    GetEngine().GetTweens().MoveLocal(Owner(), localTarget, 0.12f).SetEase(Ease::OutSine).OnComplete([self] {
        if (auto* t = self.Get()) t->OnRepositionComplete();
        // Lowered after the board has handled the landing, and outside the null check, so a
        // vanished tile does not keep the flag up.
        SetMoving(false);
    });
}

void Tile::OnRepositionComplete() {
    if (auto* board = Board::instance.Get()) board->OnTileRepositionComplete(this);
}

void Tile::SetQuarterTurns(int turns) {
    // The second remainder brings negative turns into 0 … 3: -1 % 4 is -1, plus 4 is 3, which is
    // 270 degrees.
    _quarterTurns = ((turns % 4) + 4) % 4;
    Vec3 e = Owner()->LocalEulerAngles();
    Owner()->SetLocalEulerAngles({e.x, e.y, 90.0f * static_cast<float>(_quarterTurns)});
}

void Tile::RotateRandom() {
    Random random = GetEngine().NewRandom();
    SetQuarterTurns(_quarterTurns + random.Range(0, 4));
}

// The count rises only when the tween ends, so until then QuarterTurns still gives the old turn. A
// call during a turn is dropped.
void Tile::Rotate90() {
    if (_isRotating) return;
    _isRotating = true;
    Handle<Tile> self(this);
    GetEngine().GetTweens().RotateAdd(Owner(), {0, 0, 90}, 0.3f).OnComplete([self] {
        auto* t = self.Get();
        if (!t) return;
        // The tween ends on 360 after the fourth turn; the count puts it back on 0.
        t->SetQuarterTurns(t->_quarterTurns + 1);
        // Lowered before the board is told, so the board meets a tile that is at rest.
        t->_isRotating = false;
        t->OnRepositionComplete();
    });
}

// The count alone would pass a tile that has just begun to turn away from 0. The exact comparison
// works because SetQuarterTurns writes the angle from the count.
bool Tile::IsFinalRotation() const {
    return _quarterTurns == 0 && Owner()->LocalEulerAngles() == Vec3{0, 0, 0};
}

void Tile::SetMaskAlpha(float alpha) {
    _maskAlpha = alpha;
    if (auto* m = mask.Get())
        if (auto* img = m->GetComponent<Image>()) img->color.a = alpha;
}

bool Tile::IsFlashing() const {
    // What shows: a hidden tile shows no flash.
    const GameObject* m = mask.Get();
    return m && m->ActiveInHierarchy();
}

void Tile::DoMatchAnimation() {
    _flash.Stop();
    // A flash cut short, or one that cannot play (motion reduced: the join sound still tells of
    // it; the tile hidden, which starts no task), leaves no mask up half faded.
    if (GameObject* m = mask.Get()) {
        // Cancelled before the alpha is cleared, or the running tween could write its own value
        // over the zero.
        GetEngine().GetTweens().CancelOn(m);
        SetMaskAlpha(0);
        m->SetActive(false);
    }
    if (GetEngine().GetTweens().ReducedMotion()) return;
    _flash = StartTask(MatchFlash());
}

// The first tween heads from 0.6 to 0.3 but is cut after half its time, near 0.45 if it runs
// evenly. The second fades from there to 0, and the waits add up to 0.75 seconds.
Task Tile::MatchFlash() {
    GameObject* m = mask.Get();
    if (!m) co_return;
    auto& tweens = GetEngine().GetTweens();
    Handle<Tile> self(this);
    auto setAlpha = [self](float a) {
        if (auto* t = self.Get()) t->SetMaskAlpha(a);
    };
    m->SetActive(true);
    tweens.CancelOn(m);
    SetMaskAlpha(0.6f);
    tweens.Value(m, 0.6f, 0.3f, 0.3f, setAlpha).SetIgnoreTimeScale();
    co_await WaitForSeconds(0.15f);
    // The mask may have been destroyed during the wait, so the handle is asked again after each
    // one.
    if (!(m = mask.Get())) co_return;
    tweens.CancelOn(m);
    // Starting from the last alpha set avoids a jump where the first tween was cut.
    tweens.Value(m, _maskAlpha, 0.0f, 0.6f, setAlpha).SetIgnoreTimeScale();
    co_await WaitForSeconds(0.6f);
    if ((m = mask.Get())) m->SetActive(false);
}

}  // namespace pf
