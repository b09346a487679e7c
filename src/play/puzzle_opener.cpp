/*
 * Turns the stored selection (picture, difficulty, saved progress) into a playable puzzle: the
 * picture is readied, tile shapes loaded, the board laid out, tiles cut, saved ones restored and
 * the rest put in the tray. The stages share _picture, the dresser's masks and rectangles,
 * _difficultyIndex and the tray order, so they must run in the order Open calls them. A caller may
 * also run the stages one by one and hand in masks, a fitted picture or cut tiles made beforehand.
 * Finish drops _picture, so no cutting can follow it.
 */
#include "play/puzzle_opener.h"

#include <algorithm>

#include "board/board.h"
#include "board/diff_mask.h"
#include "board/drag_handler.h"
#include "board/game_data.h"
#include "board/game_state.h"
#include "board/grid_tile.h"
#include "board/level_data.h"
#include "board/mono_utils.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "play/plugin_extension.h"
#include "play/puzzle_accessibility.h"
#include "play/tile_art.h"
#include "play/tile_dresser.h"
#include "state/accessibility_settings.h"
#include "state/const.h"
#include "state/difficulty_extension.h"
#include "state/prefs.h"

namespace pf {

namespace {

void Show(const Handle<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

// Plain cells over the picture, for a puzzle whose built-in rectangles cannot be read.
std::vector<Rect> CellRects(int row, int col) {
    std::vector<Rect> rects;
    const float w = static_cast<float>(Const::ImageSize.x) / static_cast<float>(col);
    const float h = static_cast<float>(Const::ImageSize.y) / static_cast<float>(row);
    // Index 0 is the top left cell and indexes run row by row, while y grows upwards, hence the
    // flipped row. With 2 rows and 3 columns, index 0 gets y = h, and index 4 gets column 1 of the
    // bottom row, y = 0.
    for (int i = 0; i < row * col; ++i)
        rects.emplace_back(static_cast<float>(i % col) * w, static_cast<float>((row - 1) - i / col) * h, w,
                           h);
    return rects;
}

// A soft neutral picture for a puzzle opened without one, so the screen still plays.
Picture PlainPicture() {
    Picture p(Const::ImageSize.x, Const::ImageSize.y);
    for (int y = 0; y < p.Height(); ++y) {
        std::uint8_t* row = p.Row(y);
        // The subtracted part is at most 59, so shade stays between 141 and 200, and the green
        // below between 121 and 219: neither cast to a byte can wrap.
        const auto shade = static_cast<std::uint8_t>(200 - y * 60 / p.Height());
        for (int x = 0; x < p.Width(); ++x) {
            row[x * 4 + 0] = shade;
            row[x * 4 + 1] = static_cast<std::uint8_t>(shade - 20 + x * 40 / p.Width());
            row[x * 4 + 2] = 210;
            row[x * 4 + 3] = 255;
        }
    }
    return p;
}

}  // namespace

// Makes sure GameData holds the masks of this difficulty, reading them at most once as long as the
// read succeeds. A failure stores nothing, so the next opening tries again. False tells LoadShapes
// to go on without masks.
bool PuzzleOpener::PrepareMasks(int difficultyIndex, std::optional<Result<DiffMask>> read) {
    GameData* data = GameData::instance.Get();
    if (!data) return false;
    if (data->allMask.size() < 5) data->allMask.resize(5);
    DiffMask& entry = data->allMask[static_cast<std::size_t>(difficultyIndex)];
    // Masks already held win; a result passed in is then ignored.
    if (!entry.maskes.empty()) return true;
    Result<DiffMask> loaded = read ? std::move(*read) : TileArt::LoadMasks(Resources(), difficultyIndex);
    if (!loaded) {
        _host.GetEngine().GetLog().Warning("Tile masks " + std::to_string(difficultyIndex) +
                                           " unavailable (" + loaded.error() + "); tiles stay square");
        return false;
    }
    entry = std::move(loaded).value();
    return true;
}

std::shared_ptr<Sprite> PuzzleOpener::Open(const std::function<void()>& placeBoard) {
    std::shared_ptr<Sprite> completeSprite = ShowPicture();
    LoadShapes();
    LayOut(placeBoard);
    CutTiles(4096);
    Restore();
    AddTrayTiles(static_cast<int>(_trayOrder.size()));
    Finish();
    return completeSprite;
}

// Tells a caller whether a picture needs FitToBoard before ShowPicture. Null means there is
// nothing to fit now: no picture, one already at the board's size, or one whose pixels were let
// go. ShowPicture remakes the last kind and fits it itself if its size is wrong.
std::shared_ptr<Texture> PuzzleOpener::PictureToFit() {
    std::shared_ptr<Texture> picture = Prefs::CurrentImage.picture;
    if (!picture || picture->Pixels().Empty()) return nullptr;
    if (picture->Width() == Const::ImageSize.x && picture->Height() == Const::ImageSize.y) return nullptr;
    return picture;
}

std::shared_ptr<Texture> PuzzleOpener::FitToBoard(const Texture& picture) {
    return std::make_shared<Texture>(
        TileArt::FitOrLetterbox(picture.Pixels(), Const::ImageSize.x, Const::ImageSize.y));
}

// Settles which picture the puzzle uses, keeps it in _picture for the cutting stages and gives one
// shared sprite to the preview and the end-of-game views. The fitted argument is used only when
// the stored picture has the wrong size; when it is null the fitting happens here.
std::shared_ptr<Sprite> PuzzleOpener::ShowPicture(std::shared_ptr<Texture> fitted) {
    Log& log = _host.GetEngine().GetLog();

    // The picture, laid out at the board's size whatever size it came in.
    std::shared_ptr<Texture> picture = Prefs::CurrentImage.picture;
    // A replay's picture was let go after its last cutting: it is made again from its file.
    if (picture && picture->Pixels().Empty() && picture->CanRemake())
        if (auto made = picture->RemakePixels(); !made)
            log.Warning("The puzzle's picture cannot be read again (" + made.error() + ")");
    // A failed remake leaves the pixels empty and ends up here too. The plain picture is not
    // stored in Prefs and has no remake.
    if (!picture || picture->Pixels().Empty()) {
        log.Warning("The puzzle screen opened without a picture; a plain one stands in");
        picture = std::make_shared<Texture>(PlainPicture());
    } else if (picture->Width() != Const::ImageSize.x || picture->Height() != Const::ImageSize.y) {
        picture = fitted ? std::move(fitted) : FitToBoard(*picture);
        // The original's remake yields the picture at its own size, so the copy's remake has to
        // fit it again. It must be taken here, while Prefs still holds the original.
        if (Prefs::CurrentImage.picture->CanRemake())
            picture->SetRemake([original = Prefs::CurrentImage.picture->GetRemake()]() -> Result<Picture> {
                auto made = original();
                if (!made) return made;
                return Result<Picture>::Ok(
                    TileArt::FitOrLetterbox(made.value(), Const::ImageSize.x, Const::ImageSize.y));
            });
        // The original goes once its fitted copy exists: a replay opens from the copy, which is
        // already at the board's size.
        Prefs::CurrentImage.picture = picture;
    }
    _picture = picture;
    std::shared_ptr<Sprite> completeSprite = Sprite::Whole(picture);
    if (auto* p = _refs.largePreview.Get()) p->SetSprite(completeSprite);
    if (auto* e = _refs.endGameView.Get()) e->SetSprite(completeSprite);
    if (auto* e = _refs.gameEndPicture.Get())
        if (auto* image = e->GetComponent<Image>()) image->SetSprite(completeSprite);
    return completeSprite;
}

int PuzzleOpener::ShapesIndex() {
    return DifficultyExtension::GetDifficultyIndex(Prefs::CurrentDifficulty());
}

bool PuzzleOpener::ShapesLoaded(int difficultyIndex) {
    const GameData* data = GameData::instance.Get();
    const auto i = static_cast<std::size_t>(difficultyIndex);
    // Without the holder nothing is kept, and nothing need be read.
    return !data || (i < data->allMask.size() && !data->allMask[i].maskes.empty());
}

// Fills the dresser's masks and rectangles and the tray's scale and shadow values in GameState for
// the current difficulty. Missing masks or rectangles never stop the opening: tiles lose their
// shapes, or plain cells take over.
void PuzzleOpener::LoadShapes(std::optional<Result<DiffMask>> loaded) {
    const Difficulty d = Prefs::CurrentDifficulty();
    Log& log = _host.GetEngine().GetLog();
    const int i = DifficultyExtension::GetDifficultyIndex(d);
    _difficultyIndex = i;
    std::vector<std::shared_ptr<Sprite>>& masks = _dresser.masks;
    std::vector<Rect>& tileRects = _dresser.tileRects;
    masks.clear();
    if (PrepareMasks(i, std::move(loaded)))
        masks = GameData::instance->allMask[static_cast<std::size_t>(i)].maskes;
    // With the larger tray, tile scale and tray shadow both grow by 1.5, so they keep their
    // proportion; the shadow on the board is not scaled.
    const float trayFactor =
        AccessibilitySettings::Read().largeTray ? PuzzleAccessibility::LargeTrayFactor : 1.0f;
    GameState::Current().trayFactor = trayFactor;
    GameState::Current().chosenTrayFactor = trayFactor;
    GameState::Current().tileScaleInScrollView =
        _tileScaleInScrollViewList[static_cast<std::size_t>(i)] * trayFactor;
    GameState::Current().shadowOffset = _shadowOffsets[static_cast<std::size_t>(i)] * trayFactor;
    GameState::Current().shadowOffsetInBoard = _shadowOffsetsInBoard[static_cast<std::size_t>(i)];

    const auto grid = DifficultyExtension::GetGrid(d);
    tileRects.clear();
    if (auto text = Resources().LoadText("tile_rects_" + std::to_string(i)); text) {
        if (auto doc = GridTile::FromJson(text.value(), &log)) tileRects = doc->tileRects;
    } else {
        log.Error("Tile rectangles " + std::to_string(i) + " missing: " + text.error());
    }
    // Missing or unreadable rectangles leave the list empty, so they are caught here as well as a
    // wrong count. A grid of 5 by 7 needs exactly 35.
    if (grid && tileRects.size() != static_cast<std::size_t>(grid->row * grid->col)) {
        log.Warning("Tile rectangles " + std::to_string(i) + " do not fit the grid; plain cells stand in");
        tileRects = CellRects(grid->row, grid->col);
    }
    // Masks and rectangles are paired by index, so a differing count drops all the masks rather
    // than giving tiles the wrong shapes.
    if (masks.size() != tileRects.size()) masks.clear();
}

// The board has its grid, rectangles and masks before placeBoard runs, and LoadSize follows once
// it is placed. Without a board placeBoard is not called; an empty function would throw.
void PuzzleOpener::LayOut(const std::function<void()>& placeBoard) {
    const auto grid = DifficultyExtension::GetGrid(Prefs::CurrentDifficulty());
    Board* board = _refs.board.Get();
    if (grid && board) board->LoadSetting(grid->row, grid->col);
    if (board) {
        board->tileRects = _dresser.tileRects;
        board->masks = _dresser.masks;
        board->picture = nullptr;  // restored tiles get their cut pictures below
        placeBoard();
        board->LoadSize(Const::ImageSize);
    }
    if (auto* zoom = _refs.zoomManager.Get()) zoom->UpdateContentSize();
}

// Points into GameData's own list instead of copying, for the set LoadShapes chose. Null means the
// tiles are cut without shapes.
const DiffMask* PuzzleOpener::Shapes() const {
    return _dresser.masks.empty() ? nullptr
                                  : &GameData::instance->allMask[static_cast<std::size_t>(_difficultyIndex)];
}

// The atlas page is held to what the renderer can take: 4096 asked with a limit of 2048 gives
// 2048. Without a renderer or a known limit the asked size stands.
PuzzleOpener::CutInput PuzzleOpener::TilesToCut(int pageSize) const {
    if (Renderer* r = _host.GetEngine().GetRenderer(); r && r->MaxTextureSize() > 0)
        pageSize = std::min(pageSize, r->MaxTextureSize());
    return {_picture, _dresser.tileRects, _dresser.masks, pageSize};
}

void PuzzleOpener::CutTiles(int pageSize) {
    const CutInput in = TilesToCut(pageSize);
    TakeTiles(TileArt::CutAll(in.picture->Pixels(), in.rects, in.masks, in.pageSize));
}

// Hands the cutting to the dresser instead of doing it up front. False means nothing was handed
// over, so the caller still has to cut the tiles, as CutTiles does.
bool PuzzleOpener::CutWhenDrawn(int pageSize) {
    const DiffMask* shapes = Shapes();
    if (!shapes) return false;
    _dresser.CutWhenDrawn(_picture, TilesToCut(pageSize).pageSize, shapes);
    ReleasePicture();
    return true;
}

// The second half of CutTiles, usable with tiles cut elsewhere. The picture may be released only
// after the dresser has the tiles.
void PuzzleOpener::TakeTiles(TileArt::Tiles tiles) {
    _dresser.Take(std::move(tiles), Shapes());
    ReleasePicture();
}

// A picture that cannot be made again, such as the plain one, keeps its pixels, since nothing
// could bring them back.
void PuzzleOpener::ReleasePicture() {
    // The tiles are cut: the whole picture is needed again only when it shows (preview, ghost,
    // end of game) or for a replay, and is made again from its file then.
    if (_picture->CanRemake()) {
        _picture->ReleasePixels();
        _picture->SetReleaseAfterUpload(true);
    }
}

// Puts saved pieces and tiles back on the board and queues the others for the tray in random
// order. It needs the tiles cut or handed to the dresser, because each restored tile is dressed at
// once. Progress that does not parse counts as none, and the whole puzzle goes to the tray.
void PuzzleOpener::Restore() {
    Log& log = _host.GetEngine().GetLog();
    Board* board = _refs.board.Get();
    const int n = static_cast<int>(_dresser.tileRects.size());
    bool restored = false;
    const std::string status = Prefs::GetCurrentStatus();
    if (status == Const::STATUS_INPROGRESS && board) {
        if (auto data = LevelData::FromJson(Prefs::GetCurrentProgress(), &log)) {
            for (auto& h : board->LoadPieces(data->pieces))
                if (Tile* t = h.Get()) _dresser.Dress(_host.Tree(), *t);
            for (auto& h : board->LoadTiles(data->tiles))
                if (Tile* t = h.Get()) _dresser.Dress(_host.Tree(), *t);
            // Joining waits until both the pieces and the single tiles are on the board.
            board->JoinRestored();
            restored = true;
        }
    } else if (status == Const::STATUS_COMPLETE) {
        // A finished puzzle opened again starts over, with time and hints at zero and all its
        // tiles in the tray.
        Prefs::SetGameTime(0);
        Prefs::SetCurrentHints(0);
    }

    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    if (restored)
        for (auto& h : board->boardTiles)
            if (Tile* t = h.Get(); t && t->tileIndex >= 0 && t->tileIndex < n)
                placed[static_cast<std::size_t>(t->tileIndex)] = true;

    std::vector<int> order(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) order[static_cast<std::size_t>(t)] = t;
    PluginExtension::Shuffle(order, _host.GetEngine().NewRandom());
    _trayOrder.clear();
    // Placed tiles are left out after the shuffle: the order 3, 0, 4, 1, 2 with 0 and 4 on the
    // board leaves 3, 1, 2.
    for (int t : order)
        if (!placed[static_cast<std::size_t>(t)]) _trayOrder.push_back(t);
    _trayAdded = 0;
}

// Adds up to count tiles and returns true once none are left, so the work can be spread over
// calls: 35 tiles at 10 a call take four, the last adding 5.
bool PuzzleOpener::AddTrayTiles(int count) {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    // With no tray every tile counts as added, so a caller repeating until true still ends, and
    // AddTrayTile never runs without MonoUtils.
    if (!content) _trayAdded = _trayOrder.size();
    for (; count > 0 && _trayAdded < _trayOrder.size(); --count)
        AddTrayTile(content, _trayOrder[_trayAdded++]);
    return _trayAdded >= _trayOrder.size();
}

// The placeholder has to exist before it can be hidden, and _picture is let go last.
void PuzzleOpener::Finish() {
    AddEmptyTile();
    if (MonoUtils* mono = MonoUtils::instance.Get()) Show(mono->emptyTile, false);
    _picture = nullptr;
}

Tile* PuzzleOpener::AddTrayTile(GameObject* content, int index) {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* object = mono->NewTile(content);
    Tile* tile = object->GetComponent<Tile>();
    const auto k = static_cast<std::size_t>(index);
    // The picture argument is null here because the dresser supplies the tile's look just below.
    // The masks are either complete or empty, so a null mask means that no tile has a shape.
    tile->Dress(index, true, k < _dresser.masks.size() ? _dresser.masks[k] : nullptr, nullptr,
                _dresser.tileRects[k]);
    _dresser.Dress(_host.Tree(), *tile);
    if (auto* handler = object->GetComponent<DragHandler>()) {
        handler->scrollRect = _tray;
        handler->dragParent = mono->dragRegion;
    }
    // Only tiles going to the tray are turned here; those Restore puts on the board do not pass
    // through this method.
    if (Prefs::IsRotationEnabled()) tile->RotateRandom();
    return tile;
}

// Creates the slot that stands for a dragged tile's landing place, sized like a current tray slot,
// and registers it in MonoUtils, where PuzzleAccessibility later finds it to switch its mark.
void PuzzleOpener::AddEmptyTile() {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    auto* rt = RectTransform::Create(_host.Tree(), MonoUtils::EmptyTileName, content);
    GameObject* object = rt->Owner();
    if (mono) mono->emptyTile = object;
    object->SetLocalScale({1, 1, 1});
    object->SetLocalPosition({0, 0, 0});
    rt->SetSizeDelta({TileDresser::TraySlotNow(), TileDresser::TraySlotNow()});
    PuzzleAccessibility::MarkDropTarget(_host.Tree(), *object);
}

}  // namespace pf
