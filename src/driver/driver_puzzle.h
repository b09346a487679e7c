#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/driver_puzzle_view.h"
#include "platform/result.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class DriverFrames;
class DriverLine;
class DriverPointer;
class Tile;

// The script driver's puzzle commands: opening a picture and playing it as a player would, by
// pointer gestures only (see the README's "Script driver" for each command).
class DriverPuzzle {
public:
    // Seconds of game time a moving line may take before it is reported as stuck.
    static constexpr float SettleLimit = 10;
    static constexpr float NextLimit = 60;
    static constexpr float EndSlotEdge = 0.02f;  // of the tray's view, kept clear at its two ends  // the
                                                 // next full-size picture may still be on its way

    DriverPuzzle(DriverFrames& frames, DriverPointer& pointer);

    bool Handles(const std::string& command) const;
    Result<void> Execute(const DriverLine& line);

    Result<void> DumpTray(std::ostream& out) const { return _view.DumpTray(out); }
    Result<void> DumpBoard(std::ostream& out) const { return _view.DumpBoard(out); }
    Result<void> DumpPieces(std::ostream& out) const { return _view.DumpPieces(out); }
    Result<void> DumpZoom(std::ostream& out) const { return _view.DumpZoom(out); }

private:
    Result<void> OpenImage(const DriverLine& line);
    Result<void> Drop(Tile& tile, Vec2 boardTarget);
    Result<void> ToTray(Tile& tile, int slot);
    // One gesture: the tile (lifted from the board, or from the tray in view) into the slot.
    Result<void> ToTraySlot(Tile& tile, int slot);
    Result<float> SlotAlong(const Tile& self, int slot) const;
    bool SlotInView(const Tile& self, int slot) const;
    void TrayViewEnds(float& first, float& last) const;
    Vec3 TrayPointAt(float along) const;
    Result<void> Tap(Tile& tile);
    Result<void> DragPiece(Tile& tile, Vec2 cells);
    Result<void> ScrollTray(float dy);
    Result<void> Click(const std::string& name);
    Result<void> Solve();

    // A tile the line names by its argument, loose (not in a piece) and not hidden.
    Result<Tile*> LooseTile(const DriverLine& line, int arg) const;
    Result<void> WaitSettled();
    Result<void> ScrollIntoView(const Tile& tile);
    // Presses the tile and, in the tray, lifts it out sideways; gives tile − pointer in world
    // units at the press. The pointer stays down.
    Result<Vec3> Grab(Tile& tile);
    // A zoomed board shows only part of itself: when the tile or the board points a move needs
    // lie outside the board's frame, zoom out with the zoom button first, as a player would.
    Result<void> ZoomOutUnlessInView(const Tile& tile, const std::vector<Vec2>& boardPoints);
    bool InBoardFrame(Vec3 world) const;
    // Moves the grabbed tile's centre to the world point, holds long enough not to count as a
    // tap, releases and waits until everything has settled.
    Result<void> MoveAndRelease(Vec3 worldTarget, Vec3 grabOffset);
    Result<void> ReleaseWith(Result<void> error);
    bool EdgeFilterOn() const;

    DriverFrames& _frames;
    DriverPointer& _pointer;
    DriverPuzzleView _view;
    long long _pressFrame = 0;
};

}  // namespace pf
