#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

class GalleryListGridController;
class GalleryPack;
class Pack;
class Photo;

// The gallery page: the strip of pack buttons and the photo grid of the chosen pack. Showing
// the page builds the strip and selects the remembered pack (or the first); hiding it drops the
// grid with its cells.
class GalleryManager : public Component {
public:
    static constexpr float CatalogueCheckSeconds = 0.1f;
    // Held this long on a photo of My Photos, a press offers to remove it.
    static constexpr float LongPressSeconds = 0.6f;

    // Scene values: the pack button and photo grid templates (copied into the strip's content
    // and under the page), and the strip.
    Template packTemplate;
    Template photosList;
    Handle<ScrollRect> packScrollView;

    GalleryListGridController* CurrentPhotosList() const { return _currentPhotosList.Get(); }
    const Pack* CurrentPack() const { return _currentPack; }
    // The strip's buttons in order.
    std::vector<GalleryPack*> PackButtons() const;
    // Where a photo stands in the grid (My Photos: after the "+" cell, the latest added first);
    // -1 when it is not shown.
    int GridIndexOf(const Photo* photo) const;
    // The yes/no dialog that removes a photo of My Photos (right-click or a long press).
    void AskToRemove(const Photo& photo);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // A new window width makes a new grid (its columns and cells are cut to the width).
    void Update() override;

private:
    Task CheckPackJson();
    void BuildPackStrip();
    void OnPackButtonClick(const Pack* pack);
    void ShowPhotos();
    // The current pack's cells, anew (the pack's button stays as it is).
    void FillGrid();
    void MakeGrid();
    float PageWidth() const;
    void WatchMyPhotos();

    Handle<GameObject> _pressedCell;
    float _pressedFor = 0;
    int _shownRevision = -1;

    Handle<GalleryListGridController> _currentPhotosList;
    const Pack* _currentPack = nullptr;
    std::vector<const Photo*> _currentPhotos;
    float _gridWidth = 0;
};

}  // namespace pf
