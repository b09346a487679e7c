/*
 * Fills a recycled grid cell with a photo and answers taps on it. Setup shows the add cell, a
 * hidden photo, or the default sprite until OnIcon brings the icon. Tapping the add cell opens the
 * photo chooser; another tap stores the pack and photo names, loads the picture into
 * Prefs::CurrentIcon and opens the difficulty dialog. _data is a plain pointer kept from Setup to
 * the tap, so the photo must live that long.
 */
#include "catalogue/gallery_photo.h"

#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "shell/dialog_controller.h"
#include "shell/sound.h"
#include "shell/toast.h"
#include "state/const.h"
#include "state/photo.h"
#include "state/prefs.h"

#include <utility>

namespace pf {

namespace {
constexpr const char* FailedDownloadMessage = "Failed to download the image";
constexpr float FailedDownloadSeconds = 2;

std::shared_ptr<Sprite> WholePicture(const std::shared_ptr<Texture>& picture) {
    if (!picture) return nullptr;
    return Sprite::Create(
        picture, Rect{0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())});
}
}  // namespace

// One shared object stands for the "+" cell and is recognised by its address, so a copy of it
// would not be taken for the add cell.
const Photo& GalleryPhoto::AddCell() {
    static const Photo add = [] {
        Photo p;
        p.IconName = "+";
        p.PackName = Const::MyPhotosPack;
        return p;
    }();
    return add;
}

void GalleryPhoto::Setup(const Photo* photo) {
    if (!photo) return;
    // A load still running for the previous photo must never reach this cell.
    StopAllTasks();
    _data = photo;
    _currentTexture.reset();
    _swallowTap = false;
    if (GameObject* plus = plusMark.Get()) plus->SetActive(photo == &AddCell());
    if (photo == &AddCell()) {
        Show(Shows::Add, defaultTexture);
        if (GameObject* done = imageDone.Get()) done->SetActive(false);
        AttachTapHandler();
        return;
    }
    // A hidden photo stays covered until it is completed on some difficulty. Its icon is not
    // requested, but it can be tapped like the others.
    if (photo->IsHidden && !Prefs::IsPhotoCompletedOnAnyDifficulty(photo->PhotoFullName())) {
        Show(Shows::Hidden, hiddenTexture);
        if (GameObject* done = imageDone.Get()) done->SetActive(false);
        AttachTapHandler();
        return;
    }
    if (GameObject* done = imageDone.Get())
        done->SetActive(Prefs::IsPhotoCompletedOnAnyDifficulty(photo->PhotoFullName()));
    // Set before the load starts, because a cached icon can arrive before StartTask returns and
    // would be overwritten. The tap handler is attached later, by OnIcon.
    Show(Shows::Default, defaultTexture);
    Handle<GalleryPhoto> self(this);
    StartTask(GalleryData::LoadPicture(GetEngine().GetLog(), photo->IconUrl, photo->PackName, photo->IconName,
                                       [self](std::shared_ptr<Texture> picture) {
                                           if (self) self->OnIcon(std::move(picture));
                                       }));
}

void GalleryPhoto::OnDisable() {
    // Given a photo again (and its icon, from the cache) when it leaves the pool.
    _currentTexture.reset();
    // Only a downloaded icon needs replacing; the other looks use the cell's fixed sprites.
    if (_shows == Shows::Icon) Show(Shows::Default, defaultTexture);
    _swallowTap = false;
}

void GalleryPhoto::OnIcon(std::shared_ptr<Texture> picture) {
    // A picture that did not decode leaves the default sprite in place.
    if (!picture) return;
    _currentTexture = std::move(picture);
    Show(Shows::Icon, WholePicture(_currentTexture));
    AttachTapHandler();
}

void GalleryPhoto::Show(Shows shows, std::shared_ptr<Sprite> sprite) {
    _shows = shows;
    if (Image* target = image.Get()) target->SetSprite(std::move(sprite));
}

void GalleryPhoto::AttachTapHandler() {
    Button* tap = button.Get();
    if (!tap) return;
    // Cells are reused, and a second listener would make one click run OnTap twice.
    tap->RemoveAllListeners();
    Handle<GalleryPhoto> self(this);
    tap->onClick.Add([self] {
        if (self) self->OnTap();
    });
}

void GalleryPhoto::OnTap() {
    if (!_data) return;
    // Reading the mark also clears it, so just one tap is dropped.
    if (std::exchange(_swallowTap, false)) return;
    if (IsAddCell()) {
        if (GalleryData* data = GalleryData::instance.Get()) data->ChoosePhotos();
        if (Sound* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
        return;
    }
    // Both names must be stored before GetCurrentPhoto, which finds the photo by them.
    Prefs::SetCurrentPackName(_data->PackName);
    Prefs::SetCurrentPhotoName(_data->IconName);
    if (const Photo* current = Prefs::GetCurrentPhoto()) {
        StartTask(GalleryData::LoadPicture(GetEngine().GetLog(), current->IconUrl, current->PackName,
                                           current->IconName, [](std::shared_ptr<Texture> picture) {
                                               if (!picture) {
                                                   if (Toast* toast = Toast::instance.Get())
                                                       toast->ShowMessage(FailedDownloadMessage,
                                                                          FailedDownloadSeconds);
                                                   return;
                                               }
                                               Prefs::DestroyCurrentImage(Prefs::CurrentIcon);
                                               Prefs::CurrentIcon = {true, std::move(picture)};
                                           }));
    } else {
        GetEngine().GetLog().Warning("The tapped photo is not in the catalogue: " + _data->PhotoFullName());
    }
    // The dialog opens without waiting for the load to finish; the picture reaches
    // Prefs::CurrentIcon through the callback.
    auto* dialog =
        dynamic_cast<DifficultyDialog*>(DialogController::GetDialog(Tree(), DialogType::Difficulty));
    DialogController* dialogs = DialogController::instance.Get();
    if (!dialog || !dialogs) {
        GetEngine().GetLog().Error("The difficulty dialog is missing from the scene");
        return;
    }
    dialog->OnStart();
    dialogs->ShowDialog(dialog, DialogShow::ReplaceCurrent);
    if (Sound* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace pf
