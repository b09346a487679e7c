#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "catalogue/gallery_data.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/rect.h"

namespace pf {

class RectTransform;
class ScrollRect;

// Keeps the icons of a long list within a bound: only the cells within Reach viewports of the
// shown part of the list hold their icon, at most MaxLive of them (the nearest), so a list of
// hundreds costs what a few screens do. A cell that comes within reach loads its icon (from the
// cache at once, where it is); one that leaves lets it go. Looked at again only when the view,
// the content or the cells change.
class IconBudget : public Component {
public:
    static constexpr int MaxLive = 48;
    // Viewport heights above and below the shown part.
    static constexpr float Reach = 1;

    Handle<ScrollRect> view;

    // load starts the cell's icon load, release drops its icon and any load under way. A new
    // cell loads at once while fewer than MaxLive do (a cached icon shows within the step); the
    // next look at the places releases those out of reach.
    void Add(RectTransform& cell, std::function<void()> load, std::function<void()> release);
    // Add on the budget, or without one a load at once.
    static void Track(IconBudget* budget, RectTransform* cell, std::function<void()> load,
                      std::function<void()> release);
    // Track for a My Works cell showing a model's icon (its IconUrl, PackName and IconName) from
    // the picture cache. The load runs on the cell, so that releasing the icon stops it too.
    template <class Cell, class Model>
    static void TrackIconOf(IconBudget* budget, RectTransform* rect, Cell& cell, const Model& model) {
        Handle<Cell> target(&cell);
        Track(
            budget, rect,
            [target, model] {
                if (!target) return;
                target->StartTask(
                    GalleryData::LoadPicture(target->GetEngine().GetLog(), model.IconUrl, model.PackName,
                                             model.IconName, [target](std::shared_ptr<Texture> picture) {
                                                 if (picture && target)
                                                     target->SetCurrentTexture(std::move(picture));
                                             }));
            },
            [target] {
                if (target) target->ReleaseIcon();
            });
    }
    void Clear();
    int LiveCount() const { return _live; }

protected:
    void LateUpdate() override;

private:
    struct Entry {
        Handle<RectTransform> rect;
        std::function<void()> load;
        std::function<void()> release;
        bool live = false;
    };
    struct Seen {
        Rect viewport, content, first, last;
        std::size_t cells = 0;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> Look() const;

    std::vector<Entry> _cells;
    std::optional<Seen> _seen;
    int _live = 0;
};

}  // namespace pf
