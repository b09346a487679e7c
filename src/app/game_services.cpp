#include "app/game_services.h"

#include "platform/engine.h"
#include "platform/pref_store.h"

namespace pf {

GameServices::GameServices(Engine& engine, const ServiceSettings& settings)
    : _engine(engine), _context(engine), _outside(engine, _context, settings) {
    _context.boardEvents = &_boardEvents;
    _context.adPacing = &_adPacing;
    _context.houseAdView = &_adLook;
}

GameServices::~GameServices() {
    _engine.GetPrefStore().Save();
}

}  // namespace pf
