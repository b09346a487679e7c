#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/driver_puzzle_view.h"
#include "platform/result.h"
#include "platform/vec2.h"

namespace pf {

class DifficultyDialog;
class DriverFrames;
class DriverLine;
class DriverPointer;
class GalleryListElement;
class GalleryManager;
class GalleryPack;
class GameObject;
class Photo;
class ScrollRect;

// The script driver's gallery and difficulty-dialog commands, played with the pointer only:
// open, tap-photo, select-difficulty, click rotation|start|dialog-close, scroll-gallery,
// add-photo and remove-photo, and the gallery and dialog dumps (see the README's "Script driver").
class DriverGallery {
public:
    static constexpr float SettleLimit = 10;
    // Waiting for a picture from the network may take longer than an animation.
    static constexpr float OpenLimit = 60;

    DriverGallery(DriverFrames& frames, DriverPointer& pointer);

    bool Handles(const DriverLine& line) const;
    Result<void> Execute(const DriverLine& line, std::ostream& out);

    Result<void> DumpGallery(std::ostream& out) const;
    Result<void> DumpDialog(std::ostream& out) const;

private:
    Result<void> Open(const std::vector<std::string>& words, bool toPuzzle);
    Result<void> SelectDifficulty(int difficulty);
    Result<void> SetRotation(bool on);
    Result<void> ClickRotation();
    Result<void> ClickStart(bool waitForPuzzle);
    Result<void> CloseDialog();
    Result<void> ScrollGallery(float dy);
    Result<void> AddPhoto(const std::string& path, std::ostream& out);
    Result<void> RemovePhoto(const std::string& fullName);
    // Shows the pack in the grid, as a player who pressed its button.
    Result<void> OpenPack(GalleryManager& gallery, const std::string& packName);
    Result<GalleryListElement*> WaitForCell(GalleryManager& gallery, const Photo& photo);

    Result<GalleryManager*> Gallery() const;
    Result<DifficultyDialog*> ShownDialog() const;
    Result<void> ShowPack(GalleryManager& gallery, GalleryPack& button);
    Result<GalleryListElement*> ShowPhoto(GalleryManager& gallery, const Photo& photo, int index);
    // A drag by dy screen pixels from the view's middle, resting before the release, then
    // frames until the view has stopped.
    Result<void> DragView(ScrollRect& view, Vec2 delta);
    Result<void> Tap(const GameObject& object, const std::string& what);
    Result<void> WaitCalm();
    bool ViewAtRest(const ScrollRect& view) const;
    // The object's rectangle lies inside the view's rectangle.
    bool FullyInView(const GameObject& object, const ScrollRect& view) const;

    DriverFrames& _frames;
    DriverPointer& _pointer;
    DriverPuzzleView _view;
};

}  // namespace pf
