#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/task.h"
#include "services/remote_config_service.h"

namespace pf {

// Connects the game to the remote-configuration service once per run: waits for the network
// (only when the service's address needs it), names the player, installs the defaults, fetches
// the remote values once and then reports itself initialised. Lives on the game-master object.
class RemoteConfigController : public Component {
public:
    static inline Handle<RemoteConfigController> Instance;

    static constexpr const char* PuzzleImagesUrlKey = "puzzle_images_url_v4";
    static constexpr const char* InterstitialDelayKey = "interstitial_delay";
    static constexpr const char* RewardedDelayKey = "rewarded_delay";
    static constexpr int DefaultDelay = 60;
    static constexpr float NetworkPollSeconds = 1.0f;

    // Settings, given before the controller starts.
    std::string remoteConfigUrl;
    // The catalogue document's address without the day query: the default of the catalogue key.
    std::string catalogueUrl;
    // Today's day of the month (1 to 31, local clock); tests may fix it.
    std::function<int()> today;

    static bool IsInitialized();
    // Waits a frame at a time until IsInitialized, then calls the action (if any).
    static Task WaitForInitialization(std::function<void()> action);

    const std::string& PuzzleImagesUrl() const { return _puzzleImagesUrl; }
    // Whether that address comes from the settings or a local document (and so may be a file
    // address), not from a server.
    bool PuzzleImagesUrlTrusted() const { return _puzzleImagesUrlTrusted; }
    int InterstitialDelay() const { return _interstitialDelay; }
    int RewardedDelay() const { return _rewardedDelay; }
    // The service behind it (made when the controller starts).
    RemoteConfigService* Service() { return _service.get(); }

    void InitializeConfigDefaultValues();
    Task FetchComplete(std::shared_ptr<RemoteConfigService::FetchTask> fetch);

    // The address with the day query added ("?day=N", or "&day=N" after an existing query).
    static std::string WithDayQuery(const std::string& url, int day);
    static int LocalDayOfMonth();

protected:
    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Task StartUp();
    int Today() const;
    // A delay value as read: decimal integer text, else the default (with a warning).
    int ParseDelay(const std::string& key, const std::string& text);

    bool _isInitialized = false;
    std::string _puzzleImagesUrl;
    bool _puzzleImagesUrlTrusted = true;
    int _interstitialDelay = 0;
    int _rewardedDelay = 0;
    std::unique_ptr<RemoteConfigService> _service;
};

}  // namespace pf
