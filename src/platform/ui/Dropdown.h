#pragma once
// A drop-down list. A click opens the list below the drop-down (above it when it does not fit);
// while it is open the event system routes presses to it: releasing on an option selects it and
// closes the list, a press anywhere else only closes it. onValueChanged fires only on a change.
// The renderer draws the open list from ListRect() and OptionRect(i).
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::string image;  // sprite name, may be empty
    };

    Dropdown() { typeName_ = "Dropdown"; }
    Dropdown(const Dropdown& o);

    std::vector<OptionData> options;
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; the caption follows.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // Writes the selected option's text into the caption (after editing options directly).
    void RefreshShownValue();

    UiEvent<int> onValueChanged;
    Ref<Text> captionText;
    float itemHeight = 40.0f;  // canvas units per option row

    bool isExpanded() const { return expanded_; }
    void Show();
    void Hide();
    // Canvas units; empty rects while the drop-down is not on a canvas.
    Rect ListRect() const;
    Rect OptionRect(int index) const;
    int OptionAt(const Vector2& canvasPoint) const;  // -1 outside every option

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;

private:
    void Set(int index, bool notify);
    int Clamp(int index) const;

    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace kv
