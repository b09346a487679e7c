/*
 * Builds the services over the engine and publishes three of them through the shared context.
 */
#include "app/game_services.h"

#include "platform/engine.h"
#include "platform/pref_store.h"

namespace pf {

GameServices::GameServices(Engine& engine, const ServiceSettings& settings)
    : GameServices(engine, engine.GetPrefStore(), settings) {}

GameServices::GameServices(Engine& engine, PrefStore& prefs, const ServiceSettings& settings)
    : _engine(engine), _context(prefs, &engine), _outside(engine, _context, settings) {
    // The context points into this object. _outside is constructed before these are set.
    _context.boardEvents = &_boardEvents;
    _context.adPacing = &_adPacing;
    _context.houseAdView = &_adLook;
}

GameServices::~GameServices() {
    // Runs before members are destroyed.
    _context.Prefs().Save();
}

}  // namespace pf
