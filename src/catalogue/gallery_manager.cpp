/*
 * Builds the strip of pack buttons and fills the photo grid for the chosen pack. OnEnable builds
 * the strip at once or, while no packs are known, starts a task that polls for them. The build
 * ends by scheduling a click on one button, and that click sets _currentPack and fills the grid.
 * FillGrid keeps pointers to the pack's photos in _currentPhotos, which Update hands to a fresh
 * grid when the page width changes. Update also watches My Photos for changed contents,
 * right-clicks and long presses. The grid is made when first needed and destroyed on hiding.
 */
#include "catalogue/gallery_manager.h"

#include <cmath>

#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect_extensions.h"
#include "shell/dialog_controller.h"
#include "shell/timer.h"
#include "state/const.h"
#include "state/pack.h"
#include "state/photo.h"
#include "state/prefs.h"

namespace pf {

namespace {
GameObject* StripContent(const Handle<ScrollRect>& strip) {
    RectTransform* content = strip ? strip->content.Get() : nullptr;
    return content ? content->Owner() : nullptr;
}

// An empty string counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

// Inactive children are skipped because a rebuilt strip still holds its old, deactivated buttons
// until the frame ends.
std::vector<GalleryPack*> GalleryManager::PackButtons() const {
    std::vector<GalleryPack*> out;
    if (GameObject* content = StripContent(packScrollView))
        for (GameObject* child : content->Children())
            if (auto* pack = child->GetComponent<GalleryPack>(); pack && child->ActiveSelf())
                out.push_back(pack);
    return out;
}

void GalleryManager::OnEnable() {
    if (Prefs::AnyPacks()) {
        BuildPackStrip();
        return;
    }
    StartTask(CheckPackJson());
}

void GalleryManager::OnDisable() {
    if (GalleryListGridController* grid = _currentPhotosList.Get()) Tree().Destroy(grid->Owner());
    _currentPhotosList.Reset();
}

Task GalleryManager::CheckPackJson() {
    while (true) {
        co_await WaitForSeconds(CatalogueCheckSeconds);
        if (!Prefs::AnyPacks()) continue;
        BuildPackStrip();
        std::vector<const Pack*> packs = Prefs::GetPacks();
        _currentPack = packs.empty() ? nullptr : packs.front();
        // Gives the grid a pack before the click scheduled by BuildPackStrip arrives. The
        // remembered pack is not consulted here; if it is another one, that click switches to it.
        for (const Pack* pack : packs)
            if (pack->Name != Const::MyPhotosPack) {
                _currentPack = pack;
                break;
            }
        ShowPhotos();
        co_return;
    }
}

void GalleryManager::BuildPackStrip() {
    GameObject* content = StripContent(packScrollView);
    if (!content) {
        GetEngine().GetLog().Error("The gallery has no pack strip");
        return;
    }
    // Old buttons leave the layout and the lookups now and are destroyed at the end of the frame.
    for (GameObject* child : std::vector<GameObject*>(content->Children())) {
        child->SetActive(false);
        Tree().Destroy(child);
    }
    GalleryPack* chosen = nullptr;
    GalleryPack* first = nullptr;
    GalleryPack* firstOwn = nullptr;  // My Photos: chosen first only when there is nothing else
    for (const Pack* pack : Prefs::GetPacks()) {
        GameObject* object = Tree().Instantiate(packTemplate, content);
        auto* button = object ? object->GetComponent<GalleryPack>() : nullptr;
        if (!button) {
            GetEngine().GetLog().Error("The pack button template has no GalleryPack");
            return;
        }
        // The click handler may outlive the manager, hence the handle. The pack is held as a plain
        // pointer, so it must live as long as the button can be clicked.
        Handle<GalleryManager> self(this);
        button->Initialize(*pack, [self, pack] {
            if (self) self->OnPackButtonClick(pack);
        });
        if (pack->Name == Const::MyPhotosPack) {
            if (!firstOwn) firstOwn = button;
        } else if (!first) {
            first = button;
        }
        // The first button with the remembered name wins. A name that matches no pack leaves
        // chosen null, and the fallback below applies.
        if (!chosen && !IsBlank(Prefs::GalleryPackToEnable) &&
            button->PackName() == Prefs::GalleryPackToEnable)
            chosen = button;
    }
    // With My Photos, A and B in the strip and nothing remembered, A is chosen; with My Photos
    // alone, My Photos is.
    if (!chosen) chosen = first ? first : firstOwn;
    if (!chosen) return;
    if (auto* rect = chosen->Owner()->GetComponent<RectTransform>())
        ScrollRectExtensions::ScrollToCenter(*packScrollView, *this, *rect);
    Handle<GalleryPack> click(chosen);
    // The click takes the same path as a player's tap, so it also remembers the pack and reports
    // the selection. The handle covers a button destroyed before the timer fires.
    Timer::Schedule(this, 0, [click] {
        if (click) click->Click();
    });
}

void GalleryManager::OnPackButtonClick(const Pack* pack) {
    Prefs::GalleryPackToEnable = pack->Name;
    _currentPack = pack;
    ShowPhotos();
}

// Leaves no button selected: the clicked one selects itself after its action, which led here,
// returns.
void GalleryManager::ShowPhotos() {
    for (GalleryPack* button : PackButtons()) button->Deselect();
    FillGrid();
}

// The cells point at the pack's own Photo objects, so the list has to be filled again whenever
// those photos change.
void GalleryManager::FillGrid() {
    if (!_currentPack) return;
    if (!_currentPhotosList) MakeGrid();
    if (!_currentPhotosList) return;
    _currentPhotos.clear();
    if (_currentPack->Name == Const::MyPhotosPack) {
        _currentPhotos.push_back(&GalleryPhoto::AddCell());
        // Photos stored as a, b, c are shown as "+", c, b, a.
        for (auto it = _currentPack->Photos.rbegin(); it != _currentPack->Photos.rend(); ++it)
            _currentPhotos.push_back(&*it);
        const GalleryData* data = GalleryData::instance.Get();
        // Remembering the revision lets WatchMyPhotos refill the grid once per change instead of
        // every frame.
        _shownRevision = data ? data->MyPhotosRevision() : 0;
    } else {
        for (const Photo& photo : _currentPack->Photos) _currentPhotos.push_back(&photo);
    }
    _currentPhotosList->Initialize(_currentPhotos);
}

void GalleryManager::MakeGrid() {
    _gridWidth = PageWidth();
    GameObject* grid = Tree().Instantiate(photosList, Owner());
    _currentPhotosList = grid ? grid->GetComponent<GalleryListGridController>() : nullptr;
    if (!_currentPhotosList)
        GetEngine().GetLog().Error("The photo grid template has no GalleryListGridController");
}

float GalleryManager::PageWidth() const {
    auto* rect = Owner()->GetComponent<RectTransform>();
    return rect ? rect->Size().x : 0;
}

// Compares addresses, so a copy of a shown photo is not found.
int GalleryManager::GridIndexOf(const Photo* photo) const {
    for (std::size_t i = 0; i < _currentPhotos.size(); ++i)
        if (_currentPhotos[i] == photo) return static_cast<int>(i);
    return -1;
}

void GalleryManager::AskToRemove(const Photo& photo) {
    DialogController* dialogs = DialogController::instance.Get();
    GalleryData* data = GalleryData::instance.Get();
    if (!dialogs || !data || dialogs->IsDialogShowing()) return;
    // The name is copied because the photo may be gone when the player answers; the holder is
    // looked up again then for the same reason.
    const std::string fullName = photo.PhotoFullName();
    const std::string shown = data->ShownName(fullName);
    dialogs->ShowYesNoDialog(
        "Remove",
        "Remove " + (shown.empty() ? std::string("this photo") : shown) +
            " from My Photos? Its progress goes with it.",
        [fullName] {
            if (GalleryData* holder = GalleryData::instance.Get()) holder->RemovePhoto(fullName);
        },
        nullptr, DialogShow::ReplaceCurrent);
}

void GalleryManager::WatchMyPhotos() {
    if (!_currentPack || _currentPack->Name != Const::MyPhotosPack) return;
    const GalleryData* data = GalleryData::instance.Get();
    // Refilling comes first, so the press checks below work on cells of the current photos.
    if (data && data->MyPhotosRevision() != _shownRevision) FillGrid();
    GalleryListGridController* grid = _currentPhotosList.Get();
    if (!grid) return;
    // The add cell carries the My Photos pack name as well, so the name alone would not rule it
    // out.
    auto removable = [](GalleryPhoto* item) {
        return item && item->Data() && !item->IsAddCell() && item->Data()->PackName == Const::MyPhotosPack;
    };
    // A right-click on a photo.
    if (auto at = GetEngine().GetInput().SecondaryClick()) {
        if (EventSystem* events = EventSystem::Current(Tree())) {
            std::vector<RaycastResult> hits = events->RaycastAll(*at);
            // Only the first hit counts. From it the search climbs to the nearest cell, so an
            // object lying in front of a photo keeps the click from reaching it.
            for (GameObject* o = hits.empty() ? nullptr : hits.front().gameObject.Get(); o; o = o->Parent())
                if (auto* item = o->GetComponent<GalleryPhoto>()) {
                    if (removable(item)) AskToRemove(*item->Data());
                    break;
                }
        }
    }
    // A long press: the cell's button held down, the pointer still on it, and no drag begun.
    GalleryPhoto* pressed = nullptr;
    // Cells whose button is up lose their swallow mark, so a long press that ended without a tap
    // does not eat a later one.
    for (auto& element : grid->ActiveElements) {
        GalleryPhoto* item = element ? element->Item() : nullptr;
        if (!item) continue;
        Button* button = item->button.Get();
        if (button && button->IsPointerDown() && button->IsPointerInside() && removable(item))
            pressed = item;
        else if (button && !button->IsPointerDown())
            item->ClearSwallowedTap();
    }
    // A release or a move to another cell restarts the count, and the first frame of a press adds
    // no time.
    if (!pressed || _pressedCell.Get() != pressed->Owner()) {
        _pressedCell = pressed ? pressed->Owner() : nullptr;
        _pressedFor = 0;
        return;
    }
    const float before = _pressedFor;
    _pressedFor += GetEngine().GetTime().DeltaTime();
    // True only in the frame that crosses the limit: going from 0.59 to 0.61 asks, and the next
    // frame starts at 0.61 and does not ask again while the press lasts.
    if (before < LongPressSeconds && _pressedFor >= LongPressSeconds) {
        // Without this, letting go after the long press would count as a tap and open the
        // difficulty dialog.
        pressed->SwallowNextTap();
        AskToRemove(*pressed->Data());
    }
}

void GalleryManager::Update() {
    WatchMyPhotos();
    GalleryListGridController* grid = _currentPhotosList.Get();
    // Differences under half a unit are ignored: 800 to 800.3 keeps the grid, 800 to 801 replaces
    // it.
    if (!grid || std::fabs(PageWidth() - _gridWidth) < 0.5f) return;
    // Destruction waits for the end of the frame, so the old grid is switched off first and does
    // not show beside the new one.
    grid->Owner()->SetActive(false);
    Tree().Destroy(grid->Owner());
    MakeGrid();
    if (_currentPhotosList) _currentPhotosList->Initialize(_currentPhotos);
}

}  // namespace pf
