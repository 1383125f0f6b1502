/*
 * Edits UTF-8 text by whole code points and reports changes. Typing, Backspace and limit changes
 * go through Set, which trims, stores, refreshes the display and then notifies. Focus and
 * event-system selection drive each other: activating selects the object and deselecting
 * deactivates it, with focused_ stopping the recursion.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace kv {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a code point.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte length of the first `count` code points.
size_t PrefixBytes(const std::string& s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < s.size(); ++i) {
        // For "aéb" and count 2, the byte after é is skipped and the loop stops at b, giving 3
        // bytes. A shorter string gives its full size.
        if (!IsContinuation(static_cast<unsigned char>(s[i])) && n++ == count) break;
    }
    return i;
}

}  // namespace

InputField::InputField(const InputField& o)
    : Selectable(o),
      readOnly(o.readOnly),
      onValueChanged(o.onValueChanged),
      onEndEdit(o.onEndEdit),
      textComponent(o.textComponent),
      placeholder(o.placeholder),
      text_(o.text_),
      characterLimit_(o.characterLimit_) {}

size_t InputField::CodePointCount(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Applied again so that text already over the new limit is cut at once.
    Set(text_, true);
}

void InputField::Set(const std::string& t, bool notify) {
    std::string next = t;
    if (characterLimit_ > 0) next.resize(PrefixBytes(next, static_cast<size_t>(characterLimit_)));
    // Compared after trimming, so input cut back to the old text fires nothing.
    if (next == text_) return;
    text_ = std::move(next);
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->SetText(text_);
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    // The next typed character or Backspace then replaces or clears the whole text.
    allSelected_ = true;
    EventSystem* es = World::Current() ? EventSystem::Ensure(*World::Current()) : nullptr;
    if (es && es->selected() != gameObject()) es->SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    allSelected_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& utf8) {
    if (!focused_ || readOnly) return;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        while (i + len < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
        std::string ch = utf8.substr(i, len);
        i += len;
        if (ch == "\n" || ch == "\r") {
            // A line break ends editing, and whatever follows it in the input is dropped.
            Submit();
            return;
        }
        std::string base = allSelected_ ? std::string() : text_;
        allSelected_ = false;
        if (characterLimit_ > 0 && CodePointCount(base) >= static_cast<size_t>(characterLimit_)) {
            Set(base, true);
            continue;
        }
        // Set runs per code point, so pasting three characters can notify three times.
        Set(base + ch, true);
    }
}

void InputField::Backspace() {
    if (!focused_ || readOnly) return;
    if (allSelected_) {
        allSelected_ = false;
        Set(std::string(), true);
        return;
    }
    size_t n = CodePointCount(text_);
    if (n > 0) Set(text_.substr(0, PrefixBytes(text_, n - 1)), true);
}

void InputField::Submit() {
    if (!focused_) return;
    // Deselecting comes back through OnDeselect to DeactivateInputField; a field that is focused
    // but not selected has to call it directly. Either way onEndEdit fires once.
    if (EventSystem* es = EventSystem::Current(); es && es->selected() == gameObject())
        es->SetSelected(nullptr);
    else
        DeactivateInputField();
}

void InputField::SimulateTyping(const std::string& utf8) {
    ActivateInputField();
    if (!focused_) return;
    // Activation has just selected the whole text, so one Backspace empties it.
    if (utf8.empty()) Backspace();
    AppendText(utf8);
    Submit();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::Awake() {
    Selectable::Awake();
    Refresh();
}

}  // namespace kv
