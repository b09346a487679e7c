#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/task.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vec2.h"
#include "shell/dialog.h"
#include "state/difficulty.h"

namespace pf {

class Log;
class Photo;
struct Sprite;

// The dialog a tapped photo opens: the preview, one button per difficulty with the progress of
// the selected one, the rotation switch, and start, which waits for the full-size picture and
// then opens the puzzle. One instance per Home scene, prepared anew by every OnStart.
class DifficultyDialog : public Dialog {
public:
    static constexpr int DifficultyCount = 5;
    static constexpr float SelectFadeSeconds = 0.35f;
    static constexpr float HandleSeconds = 0.5f;
    static constexpr float ColorSeconds = 0.6f;
    static constexpr float LoadCheckSeconds = 1;
    static constexpr const char* ProgressMaskName = "ProgressMask";
    static constexpr const char* PictureFailedMessage = "Failure to download the image";
    static constexpr float ToastSeconds = 2;

    template <class T>
    using PerDifficulty = std::array<T, DifficultyCount>;

    // Scene values. groupTr's child i is the button of the difficulty with value i; labels are
    // the buttons' label texts, coloured by selection.
    Handle<GameObject> selector;
    Handle<GameObject> groupTr;
    PerDifficulty<Handle<Text>> labels;
    Color inactiveTextColor;
    Color activeTextColor;
    PerDifficulty<Handle<GameObject>> progressTrs;
    static constexpr const char* ProgressCountName = "Count";  // the bar's "12 of 35", a Text child
    // Under each difficulty's button: its best in the rotation mode the switch shows, empty
    // without one.
    PerDifficulty<Handle<Text>> bestLabels;
    Handle<Text> buttonText;
    Handle<Image> imagePreview;
    Handle<Image> defaultFrontImage;
    PerDifficulty<std::shared_ptr<Sprite>> frontImages;
    Handle<Toggle> rotationToggle;
    Handle<RectTransform> uiHandle;
    Handle<Image> knob;
    Color backgroundActiveColor;
    Color backgroundDefaultColor;
    Handle<Image> piece;
    Color pieceActiveColor;
    Color pieceDefaultColor;
    Handle<Text> rotationText;
    Vec2 handlePosition;
    std::shared_ptr<Sprite> hiddenTexture;

    DifficultyDialog();

    void OnStart();
    void SelectDiff(int index);
    void UpdateRotation(bool isOn);
    void OnSwitchRotation(bool isOn);
    void OnButtonClick();

    // What the dialog holds (read by tests and the script driver).
    Difficulty SelectedDifficulty() const { return _difficulty; }
    const PerDifficulty<float>& Progress() const { return _progress; }
    bool IsLoading() const { return _isLoading; }
    bool IsWaitingToStart() const { return _waitTask.Running(); }
    const Photo* CurrentPhoto() const { return _currentPhoto; }
    // Presses of start that found no picture to play (it would not decode) and stayed.
    int RefusedStarts() const { return _refusedStarts; }
    // The shown bar's width as a fraction of its full width, or a negative value when no bar
    // is shown.
    float VisibleBarFraction() const;

    // "2:05", "2:05 (hints)" when only a best made with hints exists, "" with none.
    static std::string BestText(std::string_view photoFullName, Difficulty difficulty, bool rotation,
                                Log* log = nullptr);

protected:
    // Keeps the selector on the chosen button when the dialog is arranged anew (a phone turned).
    void LateUpdate() override;

private:
    void FillProgress();
    void FillBests(bool rotation);
    void UpdateIndex(Difficulty difficulty);
    float ReadProgress(Difficulty difficulty) const;
    bool ShowsHiddenPlaceholder() const;
    RectTransform* ProgressMask(int index) const;
    Task WaitForPictureAndStart();
    // The chosen size's tile shapes are on hand (a page fetches them after Home is shown).
    bool ShapesArrived() const;

    Difficulty _difficulty = Difficulty::Puzzle12;
    PerDifficulty<float> _progress{-1, -1, -1, -1, -1};
    PerDifficulty<float> _fullBarWidth{-1, -1, -1, -1, -1};
    bool _isLoading = false;
    int _refusedStarts = 0;
    const Photo* _currentPhoto = nullptr;
    TaskHandle _loadTask;
    TaskHandle _waitTask;
};

}  // namespace pf
