/*
 * Drives the puzzle screen from its opening to its end. Start hands the opening to a task that
 * calls Opened with the picture; until then LateUpdate does nothing. From then on LateUpdate steps
 * the play clock, keeps the banner, the tray's drag layer and the board in line with their
 * surroundings, and animates the finished picture. OnComplete ends play, records the result and
 * shows the end view; isGameComplete then stops the clock, the refitting and the hint, preview and
 * edge buttons. NextPuzzle passes its choice on through Prefs and loads the scene anew.
 */
#include "play/main_controller.h"

#include "board/board.h"
#include "board/mono_utils.h"
#include "board/tray_filter.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/hint_guide.h"
#include "play/next_photo.h"
#include "play/opening_steps.h"
#include "play/puzzle_opener.h"
#include "services/ads_controller.h"
#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "shell/screen_fader.h"
#include "shell/sound.h"
#include "shell/timer.h"
#include "shell/toast.h"
#include "state/clock_text.h"
#include "state/const.h"
#include "state/pack.h"
#include "state/personal_bests.h"
#include "state/photo.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {

void ButtonSound() {
    if (auto* s = Sound::instance.Get()) s->PlayButton(Sound::Button::Default);
}

void Show(const Handle<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

}  // namespace

// ---- lifecycle ----

void MainController::Awake() {
    _musicType = MusicType::MainMusic2;
    BaseController::Awake();
    Claim(this);
    isGameComplete = false;
    enableEdgeTile = false;
    // An opening spread over frames stays under the scene fader until the puzzle is whole.
    if (auto* fader = ScreenFader::instance.Get(); fader && OpeningSteps::Spreads(GetEngine())) {
        // The flag pairs this hold with one release, made by Opened or, if the screen goes away
        // first, by OnDestroy.
        fader->HoldCover();
        _holdingCover = true;
    }
}

void MainController::OnDestroy() {
    if (auto* fader = ScreenFader::instance.Get(); fader && _holdingCover) fader->ReleaseCover();
    _holdingCover = false;
    Release(this);
}

void MainController::Start() {
    BaseController::Start();
    AnalyticsHelper::LogSceneLoaded(Scenes::Main);
    _opener = std::make_shared<PuzzleOpener>(*this, refs, scrollRect, _dresser);
    StartTask(OpeningSteps::Run(
        GetEngine(), *_opener, _dresser, [this] { PlaceBoard(); },
        [this](std::shared_ptr<Sprite> picture) { Opened(std::move(picture)); }));
    AdsController::ShowBannerRight();
    Timer::Schedule(this, 1.5f, [] { AdsController::ShowInterstitial(); });
}

void MainController::Opened(std::shared_ptr<Sprite> picture) {
    completeSprite = std::move(picture);
    _opened = true;
    // The canvas size at the opening is noted here, so that RefitBoard acts on later changes and
    // not on the first frame.
    if (RectTransform* root = RootRect()) {
        _canvasWidth = root->Size().x;
        _canvasHeight = root->Size().y;
    }
    _playClock.Start(GetEngine().GetTime().GameTime());
    ShowGhost();
    Prefs::MarkCurrentPlayed();
    if (auto* fader = ScreenFader::instance.Get(); fader && _holdingCover) fader->ReleaseCover();
    _holdingCover = false;
    // A puzzle left with every tile home but never marked finished finishes now.
    if (Board* board = refs.board.Get()) board->CompleteIfSolved();
}

// ---- every frame ----

void MainController::LateUpdate() {
    if (!_opened) return;
    UpdateGameTime();
    if (GameObject* banner = refs.banner.Get();
        banner && banner->ActiveSelf() != AdsController::IsBannerShown())
        banner->SetActive(AdsController::IsBannerShown());
    FollowTrayContent();
    RefitBoard();
    _endOfGame.Update(GetEngine().GetTime().DeltaTime(), refs);
}

// The tray drag layer keeps the frame of the tray's content, so a dragged tile and the tray's
// tiles compare their heights in one frame.
void MainController::FollowTrayContent() {
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    GameObject* layer = mono ? mono->scrollDragRegion.Get() : nullptr;
    if (!content || !layer) return;
    const Vec3 p = content->Position();
    if (layer->Position() != p) layer->SetPosition(p);
}

// A window that changes shape refits the board, while it is not zoomed.
RectTransform* MainController::RootRect() const {
    const Board* board = refs.board.Get();
    Canvas* canvas = board ? Canvas::RootOf(board->Owner()) : nullptr;
    return canvas ? canvas->Rect() : nullptr;
}

void MainController::PlaceBoard() {
    Board* board = refs.board.Get();
    RectTransform* root = RootRect();
    if (!board || !root) return;
    const RectTransform* area = board->fitArea ? board->fitArea.Get() : root;
    const Vec2 c = area->WorldBounds().Center();
    board->Owner()->SetPosition({c.x, c.y, board->Owner()->Position().z});
}

void MainController::RefitBoard() {
    RectTransform* root = RootRect();
    Board* board = refs.board.Get();
    ZoomManager* zoom = refs.zoomManager.Get();
    if (!root || !board || isGameComplete) return;
    const Vec2 size = root->Size();
    if (size.x == _canvasWidth && size.y == _canvasHeight) return;
    // Returns before the new size is stored, so a change made while zoomed stays pending and is
    // carried out in the first frame back at zoom 1.
    if (zoom && zoom->zoom != 1) return;
    _canvasWidth = size.x;
    _canvasHeight = size.y;
    PlaceBoard();
    board->LoadSize(Const::ImageSize);
    if (zoom) zoom->UpdateContentSize();
}

// ---- play time and end of game ----

void MainController::UpdateGameTime() {
    // Called in paused frames as well; the flag tells the clock whether the time counts as play,
    // which it does not under an ad, a dialog or the tutorial, in a hidden window or after the
    // end.
    _playClock.Step(GetEngine().GetTime().GameTime(), IsPlayed());
}

bool MainController::IsBoardCovered() const {
    if (AdsController::IsFullWindowShown()) return true;
    if (const GameObject* hints = refs.tutorial.Get(); hints && hints->ActiveInHierarchy()) return true;
    const DialogController* dialogs = DialogController::instance.Get();
    return dialogs && dialogs->IsDialogShowing();
}

bool MainController::IsPlayed() const {
    return !isGameComplete && !IsBoardCovered() && GetEngine().GetInput().WindowShown();
}

void MainController::OnComplete() {
    if (isGameComplete) return;
    // Set before anything else, because a second call would record the result again and replay the
    // end.
    isGameComplete = true;
    const int seconds = std::max(0, Prefs::GameTime());
    const int hints = Prefs::CurrentHints();
    // The mode notes whether hints were used, not how many: 1 hint and 5 hints give the same mode,
    // and a solve without hints gives another.
    const PersonalBests::Mode mode{Prefs::IsRotationEnabled(), hints > 0};
    const PersonalBests::Outcome outcome =
        PersonalBests::Record(Prefs::CurrentFullPhotoName(), Prefs::CurrentDifficulty(), mode, seconds,
                              PersonalBests::Today(), &GetEngine().GetLog());
    if (Text* summary = endSummary.Get()) {
        const Board* board = refs.board.Get();
        const int pieces = board ? board->row * board->col : 0;
        summary->SetText(SummaryText(pieces, seconds, hints));
    }
    if (Text* best = endBest.Get())
        best->SetText(outcome.isNew ? "New best! " + ClockText::Format(seconds)
                                    : PersonalBests::Label(outcome.best, mode));
    _endOfGame.Show(*this, refs);
}

// With 1 hint the text ends in "1 hint", with 3 in "3 hints"; with none it stops after the time.
std::string MainController::SummaryText(int pieces, int seconds, int hints) {
    std::string text = std::to_string(pieces) + " pieces in " + ClockText::Format(seconds);
    if (hints > 0) text += ", " + std::to_string(hints) + (hints == 1 ? " hint" : " hints");
    return text;
}

void MainController::HintClick() {
    if (isGameComplete || IsBoardCovered()) return;
    HintGuide* guide = hintGuide.Get();
    if (!guide) {
        GetEngine().GetLog().Error("The puzzle screen has no hint guide; no hint is shown");
        return;
    }
    guide->rotation = Prefs::IsRotationEnabled();
    // The count goes up after a hint was really shown, so a press with no loose tile costs
    // nothing. A press during a hint counts as another. Any count above 0 makes OnComplete record
    // the result in a mode with hints.
    if (!guide->Show()) return;
    Prefs::SetCurrentHints(Prefs::CurrentHints() + 1);
    AnalyticsHelper::LogGameButtonsClick("Hint");
    ButtonSound();
}

void MainController::ToggleGhost() {
    // The preference is flipped first because ShowGhost reads it back.
    Prefs::SetIsGhostPictureOn(!Prefs::IsGhostPictureOn());
    ShowGhost();
    AnalyticsHelper::LogGameButtonsClick("Ghost");
    ButtonSound();
}

void MainController::ShowGhost() {
    const bool on = Prefs::IsGhostPictureOn();
    if (Text* label = ghostLabel.Get()) label->SetText(on ? "Ghost: on" : "Ghost: off");
    Image* ghost = refs.ghost.Get();
    if (!ghost) return;
    // The picture is set on first use and kept afterwards. Before Opened there is none, so the
    // ghost stays hidden even when switched on; Opened calls this method again once the picture is
    // there.
    if (on && !ghost->GetSprite()) ghost->SetSprite(completeSprite);
    ghost->Owner()->SetActive(on && completeSprite != nullptr);
}

void MainController::EndView_Hide() {
    _endOfGame.HideView(*this, refs);
}

// ---- buttons ----

void MainController::Exit() {
    AdsController::HideBanner();
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Home), true);
    ButtonSound();
}

void MainController::NextPuzzle() {
    // One load at a time: further presses while a picture is loading are ignored.
    if (_nextTask.Running()) return;
    const Difficulty difficulty = Prefs::CurrentDifficulty();
    const Photo* next = nullptr;
    const std::optional<std::string> packName = Prefs::CurrentPackName();
    for (const Pack* pack : Prefs::GetPacks())
        if (packName && pack->Name == *packName)
            next = NextPhoto::After(*pack, Prefs::CurrentPhotoName(), difficulty);
    // With no photo to go on to, or no loader set, the button leads home instead.
    if (!next || !loadPicture) {
        Exit();  // with its own button sound
        return;
    }
    ButtonSound();
    // A copy, because the callback can run after this method has returned, and next points to a
    // photo it does not own.
    const Photo chosen = *next;
    if (Text* label = nextLabel.Get()) label->SetText("Loading…");
    // The handle lets the callback notice that the screen went away before the picture arrived.
    Handle<MainController> self(this);
    _nextTask = StartTask(loadPicture(
        chosen.ImageUrl, chosen.PackName, chosen.ImageName,
        [self, chosen, difficulty](std::shared_ptr<Texture> picture) {
            if (!self) return;
            if (Text* label = self->nextLabel.Get()) label->SetText("Next");
            // The resume road's rule: a picture that would not decode opens nothing and records
            // nothing.
            if (!picture) {
                // The current puzzle in Prefs is still untouched here, and with the label back at
                // "Next" the player can try again.
                ++self->_refusedNexts;
                self->GetEngine().GetLog().Warning("The full-size picture of " + chosen.PhotoFullName() +
                                                   " cannot be shown; the next puzzle stays closed");
                if (Toast* toast = Toast::instance.Get())
                    toast->ShowMessage(PictureFailedMessage, ToastSeconds);
                return;
            }
            // The choice must be in place before LoadScene, since the new screen takes its current
            // puzzle from Prefs.
            Prefs::SetCurrentPackName(chosen.PackName);
            Prefs::SetCurrentPhotoName(chosen.IconName);
            Prefs::SetCurrentDifficulty(difficulty);
            // The old picture has to be destroyed before the assignment, after which this slot no
            // longer refers to it.
            Prefs::DestroyCurrentImage(Prefs::CurrentImage);
            Prefs::CurrentImage = {true, std::move(picture)};
            AnalyticsHelper::LogCategoryGameStarted();
            AnalyticsHelper::DifficultyLevel(difficulty);
            AdsController::HideBanner();
            CUtils::LoadScene(self->Tree(), static_cast<int>(Scenes::Main), true);
        }));
}

void MainController::PreviewClick() {
    if (isGameComplete) return;
    GameObject* preview = refs.largePreview ? refs.largePreview->Owner() : nullptr;
    // The state before the click decides the rest: a preview that was shown is hidden and the
    // plain button comes back; otherwise the preview appears and the active button takes its
    // place.
    const bool wasVisible = preview && preview->ActiveSelf();
    if (preview) preview->SetActive(!wasVisible);
    AnalyticsHelper::LogGameButtonsClick("Preview");
    Show(refs.previewButton, wasVisible);
    Show(refs.previewButtonActive, !wasVisible);
    ButtonSound();
}

void MainController::ToggleEdgeTile() {
    if (isGameComplete) return;
    enableEdgeTile = !enableEdgeTile;
    AnalyticsHelper::LogGameButtonsClick("Edge");
    Show(refs.edgeButtonActive, enableEdgeTile);
    Show(refs.edgeButton, !enableEdgeTile);
    // The filter gets the new flag both ways, so switching the button off goes through Apply as
    // well.
    MonoUtils* mono = MonoUtils::instance.Get();
    if (GameObject* content = mono ? mono->TrayContent() : nullptr)
        TrayFilter::Apply(*content, enableEdgeTile);
    ButtonSound();
}

}  // namespace pf
