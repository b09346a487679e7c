#include "play/tray_focus.h"

#include <algorithm>

#include "board/drag_handler.h"
#include "board/tile.h"
#include "platform/game_object.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "play/board_focus.h"
#include "play/main_controller.h"
#include "play/setting_menu.h"

namespace pf {

namespace {
// The tile's place in the tray: its rectangle is the tray's slot, but the tile is scaled by the
// tray's tile scale (small at 12 tiles), which would shrink a ring round its own bounds.
Rect TileRect(const Tile& tile) {
    auto* rt = tile.Owner()->GetComponent<RectTransform>();
    const GameObject* parent = tile.Owner()->Parent();
    if (!rt || !parent) return rt ? rt->WorldBounds() : Rect{};
    const Vec3 scale = parent->LossyScale();
    return Rect::FromCenter(rt->WorldBounds().Center(), {rt->Size().x * scale.x, rt->Size().y * scale.y});
}
}  // namespace

std::vector<Tile*> TrayFocus::Shown() const {
    std::vector<Tile*> out;
    const ScrollRect* s = tray.Get();
    const RectTransform* content = s ? s->content.Get() : nullptr;
    if (!content) return out;
    for (GameObject* child : content->Owner()->Children())
        if (child->ActiveSelf())
            if (auto* t = child->GetComponent<Tile>()) out.push_back(t);
    return out;
}

Tile* TrayFocus::Focused() const {
    const std::vector<Tile*> shown = Shown();
    if (shown.empty()) return nullptr;
    if (Tile* t = _tile.Get(); t && std::find(shown.begin(), shown.end(), t) != shown.end()) return t;
    return shown[static_cast<std::size_t>(std::clamp(_index, 0, static_cast<int>(shown.size()) - 1))];
}

bool TrayFocus::CanFocus() const {
    const MainController* c = controller.Get();
    const ScrollRect* s = tray.Get();
    const SettingMenu* m = menu.Get();
    return c && !c->isGameComplete && !c->IsBoardCovered() && !(m && m->isShowing) && s &&
           s->IsActiveAndEnabled() && Focused();
}

Rect TrayFocus::FocusRect() const {
    const Tile* t = Focused();
    return t ? TileRect(*t) : Rect{};
}

std::string TrayFocus::Describe() const {
    const Tile* t = Focused();
    return t ? "tray-tile " + std::to_string(t->tileIndex) : "tray (empty)";
}

void TrayFocus::Show(Tile& tile) {
    _tile = &tile;
    const std::vector<Tile*> shown = Shown();
    _index = static_cast<int>(std::find(shown.begin(), shown.end(), &tile) - shown.begin());
    FocusSystem::ScrollIntoView(*tile.Owner(), TileRect(tile));
}

void TrayFocus::OnFocus() {
    // The tile last focused may be on its way back from the board: it keeps the focus then.
    if (Tile* t = Focused()) FocusSystem::ScrollIntoView(*t->Owner(), TileRect(*t));
}

bool TrayFocus::OnKey(Key key, bool) {
    const std::vector<Tile*> shown = Shown();
    Tile* current = Focused();
    if (!current) return false;
    const int at = static_cast<int>(std::find(shown.begin(), shown.end(), current) - shown.begin());
    const int last = static_cast<int>(shown.size()) - 1;
    switch (key) {
        case Key::Up:
        case Key::Left:
            Show(*shown[static_cast<std::size_t>(std::max(0, at - 1))]);
            return true;
        case Key::Down:
        case Key::Right:
            Show(*shown[static_cast<std::size_t>(std::min(last, at + 1))]);
            return true;
        case Key::Enter: {
            BoardFocus* b = board.Get();
            auto* drag = current->Owner()->GetComponent<DragHandler>();
            if (!b || !drag || !drag->KeyLift()) return true;
            // Dropped on the board, the next tile takes this one's place; put back, it has it again.
            _index = at;
            b->Hold(*drag);
            if (auto* focus = FocusSystem::Find(Tree())) focus->Focus(b);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace pf
