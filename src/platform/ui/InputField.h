#pragma once
// A one-line text entry. Selecting it (a press on it, or ActivateInputField) focuses it; typed
// text goes to the focused field through the event system. Focusing selects the whole text, so
// the first typed character replaces it. Enter, a press elsewhere or DeactivateInputField ends
// the edit and fires onEndEdit with the text (also when nothing changed). characterLimit counts
// characters (UTF-8 code points); 0 means no limit.
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class Graphic;
class Text;

class InputField : public Selectable {
public:
    InputField() { typeName_ = "InputField"; }
    InputField(const InputField& o);

    const std::string& text() const { return text_; }
    // Cut to the limit; onValueChanged fires when the text changes.
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }

    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    bool readOnly = false;

    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // enabled while the text is empty

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Keyboard input while focused: text as it comes from the text-input events, one change
    // report per character; Backspace removes the last character (or everything while it is all
    // selected); Submit is Enter.
    void AppendText(const std::string& utf8);
    void Backspace();
    void Submit();
    // What a person typing text and pressing Enter does: focus, replace the text, end the edit.
    void SimulateTyping(const std::string& utf8);

    void OnSelect() override;
    void OnDeselect() override;
    void Awake() override;

    static size_t CodePointCount(const std::string& utf8);

private:
    void Set(const std::string& t, bool notify);
    void Refresh();

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    bool allSelected_ = false;
};

}  // namespace kv
