/*
 * Cuts the puzzle's picture into atlas pages that are filled only when they are needed, and puts
 * the resulting sprites on the child objects of each tile. tileRects and masks must be in place
 * before CutWhenDrawn, which lays out the pages and hands them to Take; Dress then picks from what
 * Take stored by tile index. The contrast rings are made in Dress and switched in SetHighContrast.
 * The tray functions work on the slot size held in GameState, which every tile's root rectangle
 * follows.
 */
#include "play/tile_dresser.h"

#include <algorithm>
#include <cmath>

#include "board/board.h"
#include "board/diff_mask.h"
#include "board/game_state.h"
#include "board/mono_utils.h"
#include "board/tile.h"
#include "board/tile_image.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/texture_atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/tile_art.h"
#include "state/accessibility_settings.h"
#include "state/const.h"

namespace pf {

namespace {

constexpr float BorderBand = 7;       // width of the frame on the picture's outer edge
constexpr float OutlineWidth = 2.5f;  // how far the dark outline shows around a tile

// The cell's own rectangle in the picture: edges at whole pixels, as the tile shapes are cut.
Rect CellOf(Vec2 cell) {
    const float w = static_cast<float>(Const::ImageSize.x), h = static_cast<float>(Const::ImageSize.y);
    const float cols = static_cast<float>(Board::Col()), rows = static_cast<float>(Board::Row());
    // Both edges are rounded, rather than one edge and a size, so neighbouring cells share an edge
    // without gap or overlap. A width of 1000 in 3 columns gives edges 0, 333, 667 and 1000, so
    // widths of 333, 334 and 333.
    const float x0 = std::round(cell.x * w / cols), x1 = std::round((cell.x + 1) * w / cols);
    const float y0 = std::round(cell.y * h / rows), y1 = std::round((cell.y + 1) * h / rows);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Runs only the measuring step of the cutting and never CutSome. Each page gets a callback that
// cuts its own tiles from the picture, so the sprites exist at once while the pixels come later.
void TileDresser::CutWhenDrawn(std::shared_ptr<Texture> picture, int pageSize, const DiffMask* shapes) {
    TileArt::Cutting layout = TileArt::BeginCut(picture->Pixels(), tileRects, masks, pageSize);
    TileArt::Tiles tiles = std::move(layout.tiles);
    layout.tiles = {};  // what each page's remake holds must not hold the pages
    // CutSome would normally supply the sprites. Here they are taken from the atlas in its own
    // order, which has to match the tile index.
    for (int i = 0; i < tiles.atlas->Count(); ++i) tiles.sprites.push_back(tiles.atlas->GetSprite(i));
    auto measured = std::make_shared<const TileArt::Cutting>(std::move(layout));
    // Weak, because the atlas owns the pages and each page keeps its callback: a shared pointer
    // here would close a circle and the atlas would never be freed.
    const std::weak_ptr<const TextureAtlas> atlas = tiles.atlas;
    const auto& pages = tiles.atlas->Pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pages[p]->ReleasePixels();  // never written: it cost nothing yet
        // The rectangles and masks are captured as copies, so a later change to the dresser's
        // members cannot disagree with the measured layout. The picture is shared, which keeps it
        // alive as long as a page may need it.
        pages[p]->SetRemake([atlas, p, measured, picture, rects = tileRects,
                             shapesOf = masks]() -> Result<Picture> {
            const auto live = atlas.lock();
            if (!live) return Result<Picture>::Error("its tiles are gone");
            // An earlier page's remake may have released the picture's pixels, so they are brought
            // back before they are read.
            if (auto made = picture->RemakePixels(); !made)
                return Result<Picture>::Error("the puzzle's picture cannot be read again: " + made.error());
            Picture page =
                TileArt::CutPage(*live, static_cast<int>(p), *measured, picture->Pixels(), rects, shapesOf);
            // Released after each page to keep memory low, at the price of reading the picture
            // again for the next one. A picture that cannot be remade keeps its pixels, since they
            // would be lost for good.
            if (picture->CanRemake()) picture->ReleasePixels();
            return Result<Picture>::Ok(std::move(page));
        });
    }
    // Take stores the shared pointer to the atlas; with no owner left, the callbacks above could
    // only return their error.
    Take(std::move(tiles), shapes);
}

void TileDresser::Take(TileArt::Tiles cut, const DiffMask* shapes) {
    _tileAtlas = cut.atlas;
    _tileSprites = std::move(cut.sprites);
    // Presses read the shapes, so the tile pictures are only drawn: once uploaded, their memory
    // copy goes.
    if (!masks.empty())
        for (const auto& page : _tileAtlas->Pages()) page->SetReleaseAfterUpload(true);
    // Cleared first, so a cut without masks or shapes does not keep the shadows and overlays of
    // the previous one.
    _shadowSprites.clear();
    _overlaySprites.clear();
    if (!masks.empty() && shapes) {
        _shadowSprites = shapes->shadows;
        _overlaySprites = shapes->overlays;
    }
}

std::vector<std::shared_ptr<Texture>> TileDresser::Textures() const {
    std::vector<std::shared_ptr<Texture>> out;
    auto add = [&out](const std::shared_ptr<Texture>& t) {
        // Many sprites share one texture, so each texture is listed once, in the order it is first
        // met.
        if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    };
    if (_tileAtlas)
        for (const auto& page : _tileAtlas->Pages()) add(page);
    for (const auto* list : {&_shadowSprites, &_overlaySprites})
        for (const auto& sprite : *list)
            if (sprite) add(sprite->texture);
    return out;
}

// Can be run again on the same tile: child objects made earlier are found by name and reused.
// tileIndex must lie within tileRects, which is read unchecked; sprites, masks and shadows may be
// shorter, and the parts that need them are then skipped.
void TileDresser::Dress(SceneTree& tree, Tile& tile) const {
    const auto k = static_cast<std::size_t>(tile.tileIndex);
    GameObject* object = tile.Owner();
    const Vec2 shape = tileRects[k].Size();
    if (GameObject* image = object->FindChild("Image"))
        if (GameObject* pic = image->FindChild("Picture")) {
            if (auto* img = pic->GetComponent<Image>(); img && k < _tileSprites.size())
                img->SetSprite(_tileSprites[k]);
            if (auto* hit = pic->GetComponent<TileImage>(); hit && k < masks.size()) hit->shape = masks[k];
            if (auto* rt = pic->GetComponent<RectTransform>()) rt->SetSizeDelta(shape);
        }
    const std::shared_ptr<Sprite> overlay = k < _overlaySprites.size() ? _overlaySprites[k] : nullptr;
    if (GameObject* highlight = tile.mask.Get(); highlight && overlay)
        if (auto* img = highlight->GetComponent<Image>()) img->SetSprite(overlay);
    if (GameObject* outline = object->FindChild("Outline")) {
        if (auto* img = outline->GetComponent<Image>())
            img->SetSprite(overlay ? overlay : (k < masks.size() ? masks[k] : nullptr));
        // The width counts once for each side: a shape 200 wide gets an outline 205 wide.
        if (auto* rt = outline->GetComponent<RectTransform>())
            rt->SetSizeDelta(shape + Vec2{OutlineWidth, OutlineWidth} * 2.0f);
        outline->SetActive(k < masks.size());
    }
    if (GameObject* shadow = tile.shadowTr.Get(); shadow && k < _shadowSprites.size()) {
        if (auto* img = shadow->GetComponent<Image>()) img->SetSprite(_shadowSprites[k]);
        // The shadow picture is padded by ShadowBlur on every side, so its rectangle grows the
        // same way: 200 by 150 becomes 212 by 162. Its halved resolution does not matter here, as
        // the size is in full picture pixels.
        if (auto* rt = shadow->GetComponent<RectTransform>())
            rt->SetSizeDelta(shape + Vec2{2.0f * TileArt::ShadowBlur, 2.0f * TileArt::ShadowBlur});
    }
    if (GameObject* shadow = tile.shadowTr.Get(); shadow && k < masks.size()) {
        const Rect cell = CellOf(tile.finalPosition);
        const float ring = std::max(ContrastRingMin, cell.width * ContrastRingShare);
        const std::shared_ptr<Sprite> shapeSprite = overlay ? overlay : masks[k];
        // The light ring first, so the dark one lies on it.
        const struct {
            const char* name;
            Color color;
            // How many ring widths the shape grows on each side. With a ring of 5 the light sprite
            // is 20 larger and the dark one 10 larger, which leaves 5 of each showing.
            float rings;
        } looks[] = {{ContrastLightName, Color{1, 1, 1, 1}, 2},
                     {ContrastDarkName, Color{0.04f, 0.03f, 0.02f, 1}, 1}};
        for (const auto& look : looks) {
            GameObject* ringObject = shadow->FindChild(look.name);
            if (!ringObject) {
                ringObject = RectTransform::Create(tree, look.name, shadow)->Owner();
                auto* image = ringObject->AddComponent<Image>();
                image->color = look.color;
                image->raycastTarget = false;
                ringObject->SetActive(false);
            }
            if (auto* img = ringObject->GetComponent<Image>()) img->SetSprite(shapeSprite);
            if (auto* rt = ringObject->GetComponent<RectTransform>())
                rt->SetSizeDelta(shape + Vec2{ring, ring} * (2.0f * look.rings));
        }
    }
    // Must follow the creation of the rings, which it finds by name and which start inactive.
    SetHighContrast(tile, AccessibilitySettings::Read().highContrast);
    // The tile keeps a tray-slot rectangle (the list lays tiles out by it); its frame stops being
    // stretched over that rectangle and keeps the shape's own size.
    if (GameObject* border = tile.border.Get())
        if (auto* rt = border->GetComponent<RectTransform>()) {
            // Framed around the tile's cell (its body without the tabs); each band lies along
            // the cell's flat side, from corner to corner.
            const Vec2 min = tile.BorderOffsetMin(), max = tile.BorderOffsetMax();
            const Rect cell = CellOf(tile.finalPosition);
            // With both anchors at one point the size delta is the real size, not a difference
            // from the parent's.
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetSizeDelta(cell.Size() + (max - min));
            // The tile's rectangle includes its tabs, so its centre can differ from the cell's. If
            // it spans 0 to 120 and the cell 0 to 100, the frame moves by 50 - 60 = -10. The last
            // term allows for border offsets that are not symmetric.
            rt->SetAnchoredPosition(cell.Center() - tileRects[k].Center() + (min + max) * 0.5f);
            // A light band along each side that lies on the picture's outer edge.
            const Vec2 home = tile.finalPosition;
            // Same order as the names below: left, right, top, bottom. Rows count from the bottom,
            // so the last row is the top edge.
            const bool outer[4] = {home.x == 0, home.x == static_cast<float>(Board::Col() - 1),
                                   home.y == static_cast<float>(Board::Row() - 1), home.y == 0};
            const char* names[4] = {"Left", "Right", "Top", "Bottom"};
            for (int side = 0; side < 4; ++side) {
                GameObject* bar = border->FindChild(names[side]);
                // An inner side gets no bar, but one left from an earlier dressing goes on, to be
                // switched off below.
                if (!bar && !outer[side]) continue;
                if (!bar) {
                    bar = RectTransform::Create(tree, names[side], border)->Owner();
                    auto* image = bar->AddComponent<Image>();
                    image->color = Color{1, 0.97f, 0.9f, 0.85f};
                    image->raycastTarget = false;
                }
                auto* barRect = bar->GetComponent<RectTransform>();
                bar->SetActive(outer[side]);
                const bool vertical = side < 2;
                const float at = (side == 0 || side == 3) ? 0.0f : 1.0f;
                // The bar is stretched along its side and pinned across it. Anchor and pivot sit
                // on the same edge, so the band's width grows inwards from the frame's edge.
                barRect->SetAnchors(vertical ? Vec2{at, 0} : Vec2{0, at},
                                    vertical ? Vec2{at, 1} : Vec2{1, at});
                barRect->SetPivot(vertical ? Vec2{at, 0.5f} : Vec2{0.5f, at});
                // The frame reaches past the cell on inner sides; the bar stops at the cell's
                // corners, where its flat side ends (a neighbour's bar takes over from there).
                const Vec2 past = max - min, middle = (min + max) * 0.5f;
                // On the stretched axis the size is a difference from the frame's. With a cell of
                // 100 and offsets of -4 and 4 the frame is 108, and 108 - 8 brings the bar back to
                // 100. The position below likewise undoes the frame's shift by middle.
                barRect->SetSizeDelta(vertical ? Vec2{BorderBand, -past.y} : Vec2{-past.x, BorderBand});
                barRect->SetAnchoredPosition(vertical ? Vec2{0, -middle.y} : Vec2{-middle.x, 0});
            }
        }
    if (auto* rt = object->GetComponent<RectTransform>()) rt->SetSizeDelta({TraySlotNow(), TraySlotNow()});
}

// The rings replace the outline only when both exist; otherwise the outline stays. The outline's
// image is disabled rather than its object, because Dress uses the object's active state to tell
// whether the tile has a mask.
void TileDresser::SetHighContrast(Tile& tile, bool on) {
    GameObject* shadow = tile.shadowTr.Get();
    GameObject* light = shadow ? shadow->FindChild(ContrastLightName) : nullptr;
    GameObject* dark = shadow ? shadow->FindChild(ContrastDarkName) : nullptr;
    const bool rings = on && light && dark;
    if (light) light->SetActive(rings);
    if (dark) dark->SetActive(rings);
    if (GameObject* outline = tile.Owner()->FindChild("Outline"))
        if (auto* img = outline->GetComponent<Image>()) img->SetEnabled(!rings);
}

float TileDresser::TraySlotNow() {
    return TraySlot * GameState::Current().trayFactor;
}

// The slot size under chosenTrayFactor, which ResizeTray leaves untouched.
float TileDresser::ChosenTraySlot() {
    return TraySlot * GameState::Current().chosenTrayFactor;
}

void TileDresser::ResizeTray(SceneTree& tree, float factor) {
    GameState& state = GameState::Current();
    // The current factor is the divisor below, so nothing is done until it is above zero.
    if (factor == state.trayFactor || state.trayFactor <= 0) return;
    const float ratio = factor / state.trayFactor;
    state.trayFactor = factor;
    // Scale and shadow offset keep their proportion to the slot: going from factor 1 to 1.25 turns
    // a scale of 0.4 into 0.5.
    state.tileScaleInScrollView *= ratio;
    state.shadowOffset *= ratio;
    // Read after trayFactor is stored, since TraySlotNow computes from it.
    const float slot = TraySlotNow();
    for (Tile* tile : tree.FindObjectsOfType<Tile>(true))
        if (auto* rt = tile->Owner()->GetComponent<RectTransform>()) rt->SetSizeDelta({slot, slot});
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    if (!content) return;
    // Only what lies in the tray takes the new scale and shadow offset; tiles elsewhere had just
    // their slot rectangle changed above. Children that are not tiles are resized too, so the row
    // stays even.
    for (GameObject* child : content->Children()) {
        if (auto* rt = child->GetComponent<RectTransform>()) rt->SetSizeDelta({slot, slot});
        if (Tile* tile = child->GetComponent<Tile>()) {
            const float s = state.tileScaleInScrollView;
            child->SetLocalScale({s, s, s});
            tile->UpdateShadow(state.shadowOffset);
        }
    }
}

}  // namespace pf
