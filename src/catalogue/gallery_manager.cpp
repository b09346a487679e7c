#include "catalogue/gallery_manager.h"

#include <cmath>

#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_pack.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/scroll_rect_extensions.h"
#include "shell/timer.h"
#include "state/pack.h"
#include "state/prefs.h"

namespace pf {

namespace {
GameObject* StripContent(const Handle<ScrollRect>& strip) {
    RectTransform* content = strip ? strip->content.Get() : nullptr;
    return content ? content->Owner() : nullptr;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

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
    for (const Pack* pack : Prefs::GetPacks()) {
        GameObject* object = Tree().Instantiate(packTemplate, content);
        auto* button = object ? object->GetComponent<GalleryPack>() : nullptr;
        if (!button) {
            GetEngine().GetLog().Error("The pack button template has no GalleryPack");
            return;
        }
        Handle<GalleryManager> self(this);
        button->Initialize(*pack, [self, pack] {
            if (self) self->OnPackButtonClick(pack);
        });
        if (!first) first = button;
        if (!chosen && !IsBlank(Prefs::GalleryPackToEnable) &&
            button->PackName() == Prefs::GalleryPackToEnable)
            chosen = button;
    }
    if (!chosen) chosen = first;
    if (!chosen) return;
    if (auto* rect = chosen->Owner()->GetComponent<RectTransform>())
        ScrollRectExtensions::ScrollToCenter(*packScrollView, *this, *rect);
    Handle<GalleryPack> click(chosen);
    Timer::Schedule(this, 0, [click] {
        if (click) click->Click();
    });
}

void GalleryManager::OnPackButtonClick(const Pack* pack) {
    Prefs::GalleryPackToEnable = pack->Name;
    _currentPack = pack;
    ShowPhotos();
}

void GalleryManager::ShowPhotos() {
    for (GalleryPack* button : PackButtons()) button->Deselect();
    if (!_currentPack) return;
    if (!_currentPhotosList) MakeGrid();
    if (!_currentPhotosList) return;
    _currentPhotos.clear();
    for (const Photo& photo : _currentPack->Photos) _currentPhotos.push_back(&photo);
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

void GalleryManager::Update() {
    GalleryListGridController* grid = _currentPhotosList.Get();
    if (!grid || std::fabs(PageWidth() - _gridWidth) < 0.5f) return;
    grid->Owner()->SetActive(false);
    Tree().Destroy(grid->Owner());
    MakeGrid();
    if (_currentPhotosList) _currentPhotosList->Initialize(_currentPhotos);
}

}  // namespace pf
