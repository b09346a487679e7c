/*
 * Shows how far the player has got with the current photo at each difficulty, and opens the
 * puzzle. OnStart reads the saved state through Prefs into _progress and starts loading the
 * full-size picture; choosing another difficulty redraws from _progress without reading the saves
 * again. Pressing start stores the choice and runs a second task that waits for the picture and
 * the tile shapes. The two tasks meet in _isLoading, and the picture itself travels through
 * Prefs::CurrentImage, where the wait looks for it.
 */
#include "catalogue/difficulty_dialog.h"

#include "platform/resources.h"

#include <cmath>
#include <string>

#include "board/level_data.h"
#include "catalogue/gallery_data.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/tweens.h"
#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/sound.h"
#include "shell/toast.h"
#include "state/clock_text.h"
#include "state/const.h"
#include "state/difficulty_extension.h"
#include "state/personal_bests.h"
#include "state/photo.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {
// The rectangle spans the texture's full pixel size. A null texture gives a null sprite, so
// callers can pass on whatever they hold.
std::shared_ptr<Sprite> WholePicture(const std::shared_ptr<Texture>& picture) {
    if (!picture) return nullptr;
    return Sprite::Create(
        picture, Rect{0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())});
}

void PlayButtonSound() {
    if (Sound* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}
}  // namespace

DifficultyDialog::DifficultyDialog() {
    dialogType = DialogType::Difficulty;
    enableAd = true;
    enableEscape = true;
}

// The photo is fetched before the preview is set, because the choice between picture and
// placeholder depends on it. Progress and bests are filled in even without a current photo; just
// the load is left out then.
void DifficultyDialog::OnStart() {
    AnalyticsHelper::DifficultyDialogOpen();
    if (Toggle* toggle = rotationToggle.Get()) toggle->SetIsOn(Prefs::IsRotationEnabled(), Notify::Yes);
    _currentPhoto = Prefs::GetCurrentPhoto();
    if (Image* preview = imagePreview.Get())
        preview->SetSprite(ShowsHiddenPlaceholder() ? hiddenTexture
                                                    : WholePicture(Prefs::CurrentIcon.picture));
    _difficulty = Prefs::CurrentDifficulty();
    FillProgress();
    FillBests(Prefs::IsRotationEnabled());

    // A load or a wait left from the previous photo must not hand its picture to this one.
    _loadTask.Stop();
    _waitTask.Stop();
    if (!_currentPhoto) {
        GetEngine().GetLog().Warning("The difficulty dialog has no current photo");
        _isLoading = false;
        return;
    }
    // Set before the task starts: a callback that came at once would clear the flag, and setting
    // it afterwards would leave start waiting for good.
    _isLoading = true;
    Handle<DifficultyDialog> self(this);
    _loadTask = StartTask(GalleryData::LoadPicture(GetEngine().GetLog(), _currentPhoto->ImageUrl,
                                                   _currentPhoto->PackName, _currentPhoto->ImageName,
                                                   [self](std::shared_ptr<Texture> picture) {
                                                       // The picture is stored even if the dialog has gone
                                                       // by now; the handle guards just the flag. A null
                                                       // picture ends the loading as well, and
                                                       // WaitForPictureAndStart deals with it.
                                                       Prefs::CurrentImage = {true, std::move(picture)};
                                                       if (self) self->_isLoading = false;
                                                   }));
}

bool DifficultyDialog::ShowsHiddenPlaceholder() const {
    return _currentPhoto && _currentPhoto->IsHidden &&
           !Prefs::IsPhotoCompletedOnAnyDifficulty(_currentPhoto->PhotoFullName());
}

// Gives -1 for not started, 1 for complete and a fraction from 0 to 1 for a puzzle under way. The
// -1 is assigned as it stands and not computed, so other methods can compare with it exactly.
float DifficultyDialog::ReadProgress(Difficulty difficulty) const {
    const std::string name = Prefs::CurrentFullPhotoName();
    const std::string status = Prefs::GetStatus(name, difficulty);
    if (status == Const::STATUS_NOTSTARTED) return -1;
    if (status == Const::STATUS_COMPLETE) return 1;
    Log& log = GetEngine().GetLog();
    std::string text = Prefs::GetProgress(name, difficulty);
    std::optional<LevelData> level = text.empty() ? std::nullopt : LevelData::FromJson(text, &log);
    if (!level) {
        // Still in progress as far as the status goes: "Continue", from an empty bar.
        log.Warning("No readable saved progress for " + Prefs::GetPrefKey(name, difficulty) +
                    "; showing it as just begun");
        return 0;
    }
    // The clamp also keeps the markers apart: a stored -1 becomes 0 and so cannot pass for "not
    // started".
    return std::clamp(level->progressDone, 0.0f, 1.0f);
}

// Null when the bar is not set, has no mask child, or the child has no RectTransform. The index is
// not checked here, so callers must keep it from 0 to DifficultyCount - 1.
RectTransform* DifficultyDialog::ProgressMask(int index) const {
    GameObject* bar = progressTrs[static_cast<std::size_t>(index)].Get();
    GameObject* mask = bar ? bar->FindChild(ProgressMaskName) : nullptr;
    return mask ? mask->GetComponent<RectTransform>() : nullptr;
}

void DifficultyDialog::FillProgress() {
    for (int d = 0; d < DifficultyCount; ++d) {
        auto i = static_cast<std::size_t>(d);
        _progress[i] = ReadProgress(static_cast<Difficulty>(d));
        if (_progress[i] == -1) continue;
        RectTransform* mask = ProgressMask(d);
        if (!mask) continue;
        // The full width is measured once, before the first resize, with -1 meaning not yet
        // measured. A mask 200 wide at progress 0.25 is set to 50; measuring again at the next
        // OnStart would take 50 as full and shrink it to 12.5.
        if (_fullBarWidth[i] < 0) _fullBarWidth[i] = mask->Size().x;
        mask->SetSizeWithCurrentAnchors(Axis::Horizontal, _fullBarWidth[i] * _progress[i]);
        // progressTrs[i] needs no check here, since ProgressMask found its mask through the same
        // handle.
        GameObject* count = progressTrs[i]->FindChild(ProgressCountName);
        const auto grid = DifficultyExtension::GetGrid(static_cast<Difficulty>(d));
        if (Text* text = count ? count->GetComponentInChildren<Text>(true) : nullptr; text && grid) {
            const int total = grid->row * grid->col;
            // Rounded, not cut off, because the fraction is a float: 12 of 35 tiles may be stored
            // as 0.342857, which times 35 is 11.999995 and would otherwise show as 11.
            const int placed = static_cast<int>(std::lround(_progress[i] * static_cast<float>(total)));
            text->SetText(std::to_string(placed) + " of " + std::to_string(total));
        }
    }
    UpdateIndex(Prefs::CurrentDifficulty());
}

// A best without hints wins even over a faster one with hints: with 2:05 unaided and 1:40 hinted,
// the text is "2:05".
std::string DifficultyDialog::BestText(std::string_view photoFullName, Difficulty difficulty, bool rotation,
                                       Log* log) {
    if (auto best = PersonalBests::Get(photoFullName, difficulty, {rotation, false}, log))
        return ClockText::Format(best->seconds);
    if (auto best = PersonalBests::Get(photoFullName, difficulty, {rotation, true}, log))
        return ClockText::Format(best->seconds) + " (hints)";
    return "";
}

// Labels without a best are written too, with empty text, so a time from the other rotation mode
// does not stay behind.
void DifficultyDialog::FillBests(bool rotation) {
    const std::string name = Prefs::CurrentFullPhotoName();
    for (int d = 0; d < DifficultyCount; ++d)
        if (Text* label = bestLabels[static_cast<std::size_t>(d)].Get())
            label->SetText(BestText(name, static_cast<Difficulty>(d), rotation, &GetEngine().GetLog()));
}

// Redraws everything that depends on the selection, using the values FillProgress left in
// _progress. It stores nothing: _difficulty belongs to the callers, and the saved choice changes
// in OnButtonClick.
void DifficultyDialog::UpdateIndex(Difficulty difficulty) {
    const int d = static_cast<int>(difficulty);
    GameObject* group = groupTr.Get();
    GameObject* chosen = group && d < group->ChildCount() ? group->Child(d) : nullptr;
    if (GameObject* marker = selector.Get(); marker && chosen) marker->SetPosition(chosen->Position());
    if (chosen) {
        if (auto* image = chosen->GetComponent<Image>()) {
            // The first call takes zero seconds and makes the image transparent at once, which
            // gives the second call something to fade in from.
            image->CrossFadeAlpha(0, 0, true);
            image->CrossFadeAlpha(1, SelectFadeSeconds, true);
        }
    }
    for (int i = 0; i < DifficultyCount; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (Text* label = labels[k].Get()) label->color = i == d ? activeTextColor : inactiveTextColor;
        // At most one bar is active after this loop, and none if the chosen difficulty is not
        // started. VisibleBarFraction relies on it by stopping at the first active bar.
        if (GameObject* bar = progressTrs[k].Get()) bar->SetActive(i == d && _progress[k] != -1);
    }
    const float progress = _progress[static_cast<std::size_t>(d)];
    // An unreadable save has progress 0, not -1, so it offers "Continue".
    if (Text* label = buttonText.Get())
        label->SetText(progress == -1 ? "Start" : progress == 1 ? "Play again" : "Continue");
    if (Image* front = defaultFrontImage.Get()) {
        if (ShowsHiddenPlaceholder()) {
            front->Owner()->SetActive(false);
        } else {
            front->Owner()->SetActive(true);
            front->SetSprite(frontImages[static_cast<std::size_t>(d)]);
        }
    }
}

void DifficultyDialog::LateUpdate() {
    GameObject* group = groupTr.Get();
    GameObject* marker = selector.Get();
    const int d = static_cast<int>(_difficulty);
    if (!group || !marker || d >= group->ChildCount()) return;
    const Vec3 at = group->Child(d)->Position();
    // Written just when the place differs, so a layout at rest causes no position changes.
    if (marker->Position() != at) marker->SetPosition(at);
}

// Indices out of range are ignored, and so is the difficulty already chosen, which keeps the fade
// from playing again.
void DifficultyDialog::SelectDiff(int index) {
    if (index < 0 || index >= DifficultyCount) return;
    auto difficulty = static_cast<Difficulty>(index);
    if (difficulty == _difficulty) return;
    _difficulty = difficulty;
    UpdateIndex(difficulty);
}

// A bar that is shown but has no mask or no measured width counts as 0, which also avoids dividing
// by zero. A mask now 50 wide with a full width of 200 gives 0.25.
float DifficultyDialog::VisibleBarFraction() const {
    for (int d = 0; d < DifficultyCount; ++d) {
        GameObject* bar = progressTrs[static_cast<std::size_t>(d)].Get();
        if (!bar || !bar->ActiveSelf()) continue;
        RectTransform* mask = ProgressMask(d);
        float full = _fullBarWidth[static_cast<std::size_t>(d)];
        if (!mask || full <= 0) return 0;
        return mask->Size().x / full;
    }
    return -1;
}

void DifficultyDialog::UpdateRotation(bool isOn) {
    Prefs::SetIsRotationEnabled(isOn);
    OnSwitchRotation(isOn);
    PlayButtonSound();
}

// The handle and the colours start from their present values, so a switch flipped back halfway
// turns round from where it is. The tween callbacks hold handles and do nothing once their target
// is gone.
void DifficultyDialog::OnSwitchRotation(bool isOn) {
    Tweens& tweens = GetEngine().GetTweens();
    if (RectTransform* handle = uiHandle.Get()) {
        Handle<RectTransform> h(handle);
        Vec2 from = handle->AnchoredPosition();
        // The two ends mirror each other through the anchor: with handlePosition at (-30, 0) for
        // off, on is (30, 0).
        Vec2 to = isOn ? Vec2{-handlePosition.x, -handlePosition.y} : handlePosition;
        tweens.Custom(
            handle->Owner(), HandleSeconds,
            [h, from, to](float t) {
                if (h) h->SetAnchoredPosition(Vec2::Lerp(from, to, t));
            },
            Ease::Linear);
    }
    if (Image* k = knob.Get()) {
        Handle<Image> h(k);
        tweens.ColorTo(k->Owner(), k->color, isOn ? backgroundActiveColor : backgroundDefaultColor,
                       ColorSeconds, [h](Color c) {
                           if (h) h->color = c;
                       });
        tweens.RotateAdd(k->Owner(), {0, 0, isOn ? -360.0f : 360.0f}, ColorSeconds);
    }
    if (Image* p = piece.Get()) {
        Handle<Image> h(p);
        tweens.ColorTo(p->Owner(), p->color, isOn ? pieceActiveColor : pieceDefaultColor, ColorSeconds,
                       [h](Color c) {
                           if (h) h->color = c;
                       });
    }
    if (Text* text = rotationText.Get()) text->SetText(isOn ? "On" : "Off");
    // Uses the new mode directly, so the times under the buttons change along with the switch.
    FillBests(isOn);
    if (isOn) AnalyticsHelper::RotationOn();
}

void DifficultyDialog::OnButtonClick() {
    // One waiting task: further presses while the picture is on its way change nothing.
    if (_waitTask.Running()) return;
    // Stored before the wait begins, so the choice is already in Prefs when the puzzle scene
    // loads.
    Prefs::SetCurrentDifficulty(_difficulty);
    AnalyticsHelper::LogCategoryGameStarted();
    AnalyticsHelper::DifficultyLevel(DifficultyExtension::GetName(_difficulty));
    PlayButtonSound();
    _waitTask = StartTask(WaitForPictureAndStart());
}

// All three sheets of the chosen size are needed: for index 2 these are masks_2.alpha,
// masks_2_overlay.alpha and masks_2_shadows.alpha.
bool DifficultyDialog::ShapesArrived() const {
    const Resources resources;
    const std::string sheet = "masks_" + std::to_string(DifficultyExtension::GetDifficultyIndex(_difficulty));
    for (const char* kind : {"", "_overlay", "_shadows"})
        if (!resources.Arrived(sheet + kind + ".alpha")) return false;
    return true;
}

// The condition is tested before the first pause, so a picture and shapes already on hand open the
// puzzle without the wait of LoadCheckSeconds.
Task DifficultyDialog::WaitForPictureAndStart() {
    while (_isLoading || !ShapesArrived()) co_await WaitForSeconds(LoadCheckSeconds);
    // Bytes that arrived but would not decode leave nothing to play: a puzzle of plain tiles
    // would record a completion for a picture never seen. Stay, as the resume road does.
    if (!Prefs::CurrentImage.picture) {
        // The task ends after this, so _waitTask is free again and start can be pressed once more.
        ++_refusedStarts;
        GetEngine().GetLog().Warning("The full-size picture of " + Prefs::CurrentFullPhotoName() +
                                     " cannot be shown; the puzzle stays closed");
        if (Toast* toast = Toast::instance.Get()) toast->ShowMessage(PictureFailedMessage, ToastSeconds);
        co_return;
    }
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Main), true);
}

}  // namespace pf
