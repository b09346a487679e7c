/*
 * Finds the run's board event bridge through the engine's context, logging or reporting its
 * absence, so callers must be ready for a null result.
 */
#include "board/board_events.h"

#include "platform/engine.h"
#include "state/game_context.h"

namespace pf {

BoardEvents* BoardEvents::Of(Engine& engine) {
    GameContext* context = engine.Context();
    if (!context) {
        engine.GetLog().Error("The board has no GameContext; its sounds and events are not sent");
        return nullptr;
    }
    if (!context->boardEvents) context->ReportMissing("board events");
    return context->boardEvents;
}

}  // namespace pf
