#include "play/main_controller.h"

#include "board/tile_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/board.h"
#include "board/board_events.h"
#include "board/drag_handler.h"
#include "board/game_data.h"
#include "board/game_state.h"
#include "board/grid_tile.h"
#include "board/level_data.h"
#include "board/mono_utils.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/texture_atlas.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "play/const.h"
#include "play/difficulty_extension.h"
#include "play/game_view_scaler.h"
#include "play/plugin_extension.h"
#include "play/prefs.h"
#include "play/tile_art.h"
#include "services/ads_controller.h"
#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/scenes.h"
#include "shell/shell_board_events.h"
#include "shell/sound.h"
#include "shell/timer.h"

namespace pf {

namespace {

constexpr float TraySlot = 100;       // a tray tile's place in the list, like the placeholder's
constexpr float BorderBand = 7;       // width of the frame on the picture's outer edge
constexpr float OutlineWidth = 2.5f;  // how far the dark outline shows around a tile
constexpr const char* EmptyTileName = "Empty Tile";
constexpr const char* AnimatedPack = "Animated";

void ButtonSound() {
    if (auto* s = Sound::instance.Get()) s->PlayButton(Sound::Button::Default);
}

void Show(const Handle<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

// Plain cells over the picture, for a puzzle whose built-in rectangles cannot be read.
std::vector<Rect> CellRects(int row, int col) {
    std::vector<Rect> rects;
    const float w = static_cast<float>(Const::ImageSize.x) / static_cast<float>(col);
    const float h = static_cast<float>(Const::ImageSize.y) / static_cast<float>(row);
    for (int i = 0; i < row * col; ++i)
        rects.emplace_back(static_cast<float>(i % col) * w, static_cast<float>((row - 1) - i / col) * h, w,
                           h);
    return rects;
}

// The cell's own rectangle in the picture: edges at whole pixels, as the tile shapes are cut.
Rect CellOf(Vec2 cell) {
    const float w = static_cast<float>(Const::ImageSize.x), h = static_cast<float>(Const::ImageSize.y);
    const float cols = static_cast<float>(Board::col), rows = static_cast<float>(Board::row);
    const float x0 = std::round(cell.x * w / cols), x1 = std::round((cell.x + 1) * w / cols);
    const float y0 = std::round(cell.y * h / rows), y1 = std::round((cell.y + 1) * h / rows);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A soft neutral picture for a puzzle opened without one, so the screen still plays.
Picture PlainPicture() {
    Picture p(Const::ImageSize.x, Const::ImageSize.y);
    for (int y = 0; y < p.Height(); ++y) {
        std::uint8_t* row = p.Row(y);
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

// ---- buttons ----

Button* MainController::FindButton(std::string_view name) const {
    if (auto it = _buttons.find(std::string(name)); it != _buttons.end()) return it->second.Get();
    constexpr std::string_view themePrefix = "theme-";
    if (name.substr(0, themePrefix.size()) != themePrefix) return nullptr;
    const std::string_view digits = name.substr(themePrefix.size());
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    const auto wanted = static_cast<std::size_t>(std::stoul(std::string(digits)));
    GameObject* content = _themeStrip.Get();
    if (!content) return nullptr;
    std::size_t n = 0;
    for (GameObject* child : content->Children()) {
        auto* button = child->GetComponent<Button>();
        if (!button || child->IsDestroyed()) continue;
        if (n++ == wanted) return button;
    }
    return nullptr;
}

void MainController::RegisterButton(const std::string& name, Button* button) {
    _buttons[name] = button;
}

// ---- lifecycle ----

void MainController::Awake() {
    _musicType = MusicType::MainMusic2;
    BaseController::Awake();
    instance = this;
    emptyTile.Reset();
    isGameComplete = false;
    enableEdgeTile = false;
    // The board's sounds and analytics go through the shell unless someone listens already.
    if (!BoardEvents::Get()) BoardEvents::Install(std::make_shared<ShellBoardEvents>());
    _animatedMaterials = {{
        {"Animated_dawn_hills_s", Color::Hex(0xFFE2C6), Color::Hex(0xFFC4D6), 3.2f},
        {"Animated_dusk_peaks_s", Color::Hex(0xF5C8FF), Color::Hex(0xFFD2A8), 3.6f},
        {"Animated_starry_night_s", Color::Hex(0xC9D8FF), Color::Hex(0xFFFFFF), 2.4f},
        {"Animated_autumn_valley_s", Color::Hex(0xFFD9A0), Color::Hex(0xFFF2D8), 3.0f},
        {"Animated_mint_meadow_s", Color::Hex(0xD2FFE6), Color::Hex(0xFFFFFF), 2.8f},
        {"Animated_desert_glow_s", Color::Hex(0xFFCF9E), Color::Hex(0xFFEFC2), 3.4f},
        {"Animated_aurora_s", Color::Hex(0xB8FFE8), Color::Hex(0xD8C2FF), 2.2f},
        {"Animated_ocean_s", Color::Hex(0xBFE6FF), Color::Hex(0xE8FFFF), 2.6f},
    }};
}

void MainController::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

bool MainController::PrepareMasks(int difficultyIndex) {
    GameData* data = GameData::instance.Get();
    if (!data) return false;
    if (data->allMask.size() < 5) data->allMask.resize(5);
    DiffMask& entry = data->allMask[static_cast<std::size_t>(difficultyIndex)];
    if (!entry.maskes.empty()) return true;
    auto loaded = TileArt::LoadMasks(Resources(), difficultyIndex);
    if (!loaded) {
        GetEngine().GetLog().Warning("Tile masks " + std::to_string(difficultyIndex) + " unavailable (" +
                                     loaded.error() + "); tiles stay square");
        return false;
    }
    entry = std::move(loaded).value();
    return true;
}

void MainController::Start() {
    BaseController::Start();
    AnalyticsHelper::LogSceneLoaded(Scenes::Main);
    const Difficulty d = Prefs::CurrentDifficulty();
    Log& log = GetEngine().GetLog();

    // The picture, laid out at the board's size whatever size it came in.
    std::shared_ptr<Texture> picture = Prefs::CurrentImage.picture;
    if (!picture || picture->Pixels().Empty()) {
        log.Warning("The puzzle screen opened without a picture; a plain one stands in");
        picture = std::make_shared<Texture>(PlainPicture());
    } else if (picture->Width() != Const::ImageSize.x || picture->Height() != Const::ImageSize.y) {
        picture = std::make_shared<Texture>(
            TileArt::FitOrLetterbox(picture->Pixels(), Const::ImageSize.x, Const::ImageSize.y));
    }
    completeSprite = Sprite::Whole(picture);
    if (auto* p = _largePreview.Get()) p->SetSprite(completeSprite);
    if (auto* e = _endGameView.Get()) e->SetSprite(completeSprite);
    if (auto* e = _endPanelPicture.Get())
        if (auto* image = e->GetComponent<Image>()) image->SetSprite(completeSprite);

    const int i = DifficultyExtension::GetDifficultyIndex(d);
    masks.clear();
    if (PrepareMasks(i)) masks = GameData::instance->allMask[static_cast<std::size_t>(i)].maskes;
    GameState::tileScaleInScrollView = _tileScaleInScrollViewList[static_cast<std::size_t>(i)];
    GameState::shadowOffset = _shadowOffsets[static_cast<std::size_t>(i)];
    GameState::shadowOffsetInBoard = _shadowOffsetsInBoard[static_cast<std::size_t>(i)];

    const auto grid = DifficultyExtension::GetGrid(d);
    _tileRects.clear();
    if (auto text = Resources().LoadText("tile_rects_" + std::to_string(i)); text) {
        if (auto doc = GridTile::FromJson(text.value(), &log)) _tileRects = doc->tileRects;
    } else {
        log.Error("Tile rectangles " + std::to_string(i) + " missing: " + text.error());
    }
    if (grid && _tileRects.size() != static_cast<std::size_t>(grid->row * grid->col)) {
        log.Warning("Tile rectangles " + std::to_string(i) + " do not fit the grid; plain cells stand in");
        _tileRects = CellRects(grid->row, grid->col);
    }
    if (masks.size() != _tileRects.size()) masks.clear();
    const int n = static_cast<int>(_tileRects.size());

    Board* board = _board.Get();
    if (grid && board) board->LoadSetting(grid->row, grid->col);
    if (board) {
        board->tileRects = _tileRects;
        board->masks = masks;
        board->picture = nullptr;  // restored tiles get their cut pictures below
        PlaceBoard();
        board->LoadSize(Const::ImageSize);
    }
    if (auto* zoom = _zoomManager.Get()) zoom->UpdateContentSize();
    if (RectTransform* root = RootRect()) {
        _canvasWidth = root->Size().x;
        _canvasHeight = root->Size().y;
    }

    int pageSize = 4096;
    if (Renderer* r = GetEngine().GetRenderer(); r && r->MaxTextureSize() > 0)
        pageSize = std::min(pageSize, r->MaxTextureSize());
    TileArt::Tiles cut = TileArt::CutAll(picture->Pixels(), _tileRects, masks, pageSize);
    _tileAtlas = cut.atlas;
    _tileSprites = std::move(cut.sprites);
    // Presses read the shapes, so the tile pictures are only drawn: once uploaded, their memory
    // copy goes.
    if (!masks.empty())
        for (const auto& page : _tileAtlas->Pages()) page->SetReleaseAfterUpload(true);
    _shadowSprites.clear();
    _overlaySprites.clear();
    if (!masks.empty()) {
        _shadowSprites = GameData::instance->allMask[static_cast<std::size_t>(i)].shadows;
        _overlaySprites = GameData::instance->allMask[static_cast<std::size_t>(i)].overlays;
    }

    bool restored = false;
    const std::string status = Prefs::GetCurrentStatus();
    if (status == Const::STATUS_INPROGRESS && board) {
        if (auto data = LevelData::FromJson(Prefs::GetCurrentProgress(), &log)) {
            for (auto& h : board->LoadPieces(data->pieces))
                if (Tile* t = h.Get()) DressArt(*t);
            for (auto& h : board->LoadTiles(data->tiles))
                if (Tile* t = h.Get()) DressArt(*t);
            restored = true;
        }
    } else if (status == Const::STATUS_COMPLETE) {
        Prefs::SetGameTime(0);
    }

    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    if (restored)
        for (auto& h : board->boardTiles)
            if (Tile* t = h.Get(); t && t->tileIndex >= 0 && t->tileIndex < n)
                placed[static_cast<std::size_t>(t->tileIndex)] = true;

    std::vector<int> order(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) order[static_cast<std::size_t>(t)] = t;
    PluginExtension::Shuffle(order, GetEngine().NewRandom());

    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    if (content)
        for (int t : order)
            if (!placed[static_cast<std::size_t>(t)]) AddTrayTile(content, t);

    AddEmptyTile();
    Show(emptyTile, false);
    StartTask(UpdateGameTime());
    AdsController::ShowBannerRight();
    Timer::Schedule(this, 1.5f, [] { AdsController::ShowInterstitial(); });
}

Tile* MainController::AddTrayTile(GameObject* content, int index) {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* object = mono->NewTile(content);
    Tile* tile = object->GetComponent<Tile>();
    const auto k = static_cast<std::size_t>(index);
    tile->Dress(index, true, k < masks.size() ? masks[k] : nullptr, nullptr, _tileRects[k]);
    DressArt(*tile);
    if (auto* handler = object->GetComponent<DragHandler>()) {
        handler->scrollRect = scrollRect;
        handler->dragParent = mono->dragRegion;
    }
    if (Prefs::IsRotationEnabled()) tile->RotateRandom();
    return tile;
}

void MainController::DressArt(Tile& tile) {
    const auto k = static_cast<std::size_t>(tile.tileIndex);
    GameObject* object = tile.Owner();
    const Vec2 shape = _tileRects[k].Size();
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
        if (auto* rt = outline->GetComponent<RectTransform>())
            rt->SetSizeDelta(shape + Vec2{OutlineWidth, OutlineWidth} * 2.0f);
        outline->SetActive(k < masks.size());
    }
    if (GameObject* shadow = tile.shadowTr.Get(); shadow && k < _shadowSprites.size()) {
        if (auto* img = shadow->GetComponent<Image>()) img->SetSprite(_shadowSprites[k]);
        if (auto* rt = shadow->GetComponent<RectTransform>())
            rt->SetSizeDelta(shape + Vec2{2.0f * TileArt::ShadowBlur, 2.0f * TileArt::ShadowBlur});
    }
    // The tile keeps a tray-slot rectangle (the list lays tiles out by it); its frame stops being
    // stretched over that rectangle and keeps the shape's own size.
    if (GameObject* border = tile.border.Get())
        if (auto* rt = border->GetComponent<RectTransform>()) {
            // Framed around the tile's cell (its body without the tabs), so a band ends where the
            // tile's edge does, give or take the overlap with the neighbour's band.
            const Vec2 min = tile.BorderOffsetMin(), max = tile.BorderOffsetMax();
            const Rect cell = CellOf(tile.finalPosition);
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetSizeDelta(cell.Size() + (max - min));
            rt->SetAnchoredPosition(cell.Center() - _tileRects[k].Center() + (min + max) * 0.5f);
            // A light band along each side that lies on the picture's outer edge.
            const Vec2 home = tile.finalPosition;
            const bool outer[4] = {home.x == 0, home.x == static_cast<float>(Board::col - 1),
                                   home.y == static_cast<float>(Board::row - 1), home.y == 0};
            const char* names[4] = {"Left", "Right", "Top", "Bottom"};
            for (int side = 0; side < 4; ++side) {
                GameObject* bar = border->FindChild(names[side]);
                if (!bar && !outer[side]) continue;
                if (!bar) {
                    bar = RectTransform::Create(Tree(), names[side], border)->Owner();
                    auto* image = bar->AddComponent<Image>();
                    image->color = Color{1, 0.97f, 0.9f, 0.85f};
                    image->raycastTarget = false;
                }
                auto* barRect = bar->GetComponent<RectTransform>();
                bar->SetActive(outer[side]);
                const bool vertical = side < 2;
                const float at = (side == 0 || side == 3) ? 0.0f : 1.0f;
                barRect->SetAnchors(vertical ? Vec2{at, 0} : Vec2{0, at},
                                    vertical ? Vec2{at, 1} : Vec2{1, at});
                barRect->SetPivot(vertical ? Vec2{at, 0.5f} : Vec2{0.5f, at});
                barRect->SetSizeDelta(vertical ? Vec2{BorderBand, 0} : Vec2{0, BorderBand});
                barRect->SetAnchoredPosition({0, 0});
            }
        }
    if (auto* rt = object->GetComponent<RectTransform>()) rt->SetSizeDelta({TraySlot, TraySlot});
}

void MainController::AddEmptyTile() {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    auto* rt = RectTransform::Create(Tree(), EmptyTileName, content);
    GameObject* object = rt->Owner();
    emptyTile = object;
    object->SetLocalScale({1, 1, 1});
    object->SetLocalPosition({0, 0, 0});
    rt->SetSizeDelta({TraySlot, TraySlot});
}

// ---- every frame ----

void MainController::LateUpdate() {
    if (GameObject* banner = _banner.Get(); banner && banner->ActiveSelf() != AdsController::IsBannerShown())
        banner->SetActive(AdsController::IsBannerShown());
    FollowTrayContent();
    RefitBoard();
    if (_material)
        if (auto* image = _endGameView.Get()) {
            _materialTime += GetEngine().GetTime().DeltaTime();
            const float t =
                0.5f + 0.5f * std::sin(_materialTime * 2 * std::numbers::pi_v<float> / _material->period);
            image->color = Color::Lerp(_material->tint, _material->shimmer, t);
        }
}

// The tray drag layer keeps the frame of the tray's content, so a dragged tile and the tray's
// tiles compare their heights in one frame.
void MainController::FollowTrayContent() {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    GameObject* layer = mono ? mono->scrollDragRegion.Get() : nullptr;
    if (!content || !layer) return;
    const Vec3 p = content->Position();
    if (layer->Position() != p) layer->SetPosition(p);
}

// A window that changes shape refits the board, while it is not zoomed.
RectTransform* MainController::RootRect() const {
    const Board* board = _board.Get();
    Canvas* canvas = board ? Canvas::RootOf(board->Owner()) : nullptr;
    return canvas ? canvas->Rect() : nullptr;
}

void MainController::PlaceBoard() {
    Board* board = _board.Get();
    RectTransform* root = RootRect();
    if (!board || !root) return;
    const Rect canvas = root->WorldBounds();
    if (RectTransform* area = board->fitArea.Get()) {
        const Vec2 c = area->WorldBounds().Center();
        board->Owner()->SetPosition({c.x, c.y, board->Owner()->Position().z});
        return;
    }
    float left = canvas.x, right = canvas.x + canvas.width;
    if (GameObject* menu = board->menu.Get(); menu && canvas.width >= 1050)
        if (auto* rt = menu->GetComponent<RectTransform>()) left = rt->WorldBounds().Max().x;
    if (RectTransform* panel = board->rightPanel.Get()) right = panel->WorldBounds().x;
    float shift = 0;
    if (const GameViewScaler* scaler = _viewScaler.Get())
        if (const GameObject* parent = board->Owner()->Parent())
            shift = scaler->BoardShiftX() * parent->LossyScale().x;
    const Vec3 p = board->Owner()->Position();
    board->Owner()->SetPosition({(left + right) * 0.5f + shift, canvas.y + canvas.height * 0.5f, p.z});
}

void MainController::RefitBoard() {
    RectTransform* root = RootRect();
    Board* board = _board.Get();
    ZoomManager* zoom = _zoomManager.Get();
    if (!root || !board || isGameComplete) return;
    const Vec2 size = root->Size();
    if (size.x == _canvasWidth && size.y == _canvasHeight) return;
    if (zoom && zoom->zoom != 1) return;
    _canvasWidth = size.x;
    _canvasHeight = size.y;
    PlaceBoard();
    board->LoadSize(Const::ImageSize);
    if (zoom) zoom->UpdateContentSize();
}

// ---- play time and end of game ----

Task MainController::UpdateGameTime() {
    while (!isGameComplete) {
        Prefs::SetGameTime(Prefs::GameTime() + 1);
        co_await WaitForSeconds(1);
    }
}

void MainController::OnComplete() {
    if (isGameComplete) return;
    isGameComplete = true;
    Handle<GameObject> endView = _gameEndView;
    Timer::Schedule(this, 0.5f, [endView] {
        if (GameObject* v = endView.Get()) {
            v->SetActive(true);
            if (auto* animator = v->GetComponent<Animator>()) animator->SetTrigger("show");
        }
    });
    Show(_tileRegion, false);
    if (auto* e = _endGameView.Get()) e->Owner()->SetActive(true);
    StartTask(AnimateImage());
    Timer::Schedule(this, 1.0f, [] { AdsController::ShowInterstitial(); });
}

std::string MainController::PhotoNamePart(std::string_view fullName) {
    if (auto slash = fullName.find_last_of("/\\"); slash != std::string_view::npos)
        fullName = fullName.substr(slash + 1);
    if (auto dot = fullName.rfind('.'); dot != std::string_view::npos) fullName = fullName.substr(0, dot);
    return std::string(fullName);
}

Task MainController::AnimateImage() {
    const std::string pack = Prefs::CurrentPackName().value_or("");
    const std::string name = PhotoNamePart(Prefs::CurrentFullPhotoName());
    co_await WaitForSeconds(3);
    if (pack != AnimatedPack) co_return;
    for (const Material& m : _animatedMaterials) {
        if (m.name == name) {
            _material = &m;
            _materialTime = 0;
            co_return;
        }
    }
}

void MainController::EndView_Hide() {
    Show(_boardOverlay, false);
    if (GameObject* v = _gameEndView.Get())
        if (auto* animator = v->GetComponent<Animator>()) animator->SetTrigger("hide");
    AdsController::HideBanner();
    Handle<GameObject> endView = _gameEndView;
    Timer::Schedule(this, 0.3f, [endView] { Show(endView, false); });
}

void MainController::Exit() {
    AdsController::HideBanner();
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Home), true);
    ButtonSound();
}

void MainController::PreviewClick() {
    if (isGameComplete) return;
    GameObject* preview = _largePreview ? _largePreview->Owner() : nullptr;
    const bool wasVisible = preview && preview->ActiveSelf();
    if (preview) preview->SetActive(!wasVisible);
    AnalyticsHelper::LogGameButtonsClick("Preview");
    Show(_previewButton, wasVisible);
    Show(_previewButtonActive, !wasVisible);
    ButtonSound();
}

void MainController::ToggleEdgeTile() {
    if (isGameComplete) return;
    enableEdgeTile = !enableEdgeTile;
    AnalyticsHelper::LogGameButtonsClick("Edge");
    Show(_edgeButtonActive, enableEdgeTile);
    Show(_edgeButton, !enableEdgeTile);
    MonoUtils* mono = MonoUtils::instance.Get();
    if (GameObject* content = mono ? mono->TrayContent() : nullptr) {
        for (GameObject* child : content->Children()) {
            if (child->Name() == EmptyTileName) continue;
            if (!enableEdgeTile) {
                child->SetActive(true);
            } else if (auto* tile = child->GetComponent<Tile>(); tile && !tile->IsEdgeTile()) {
                child->SetActive(false);
            }
        }
    }
    ButtonSound();
}

}  // namespace pf
