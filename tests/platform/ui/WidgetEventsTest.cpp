// Widget events: listeners, change-only reports, clamping, groups, drop-down and text entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace kvtest {
namespace {

using kv::Button;
using kv::GameObject;
using kv::Rect;

TEST_F(UiTest, ButtonListenersAreAddedRemovedAndReplaced) {
    auto* b = Widget<Button>("Play", {100, 100, 200, 80});
    std::vector<std::string> calls;
    // The id returned here is the handle for removing this listener later; 0 is what a rejected
    // function gets.
    kv::ListenerId a = b->onClick.AddListener([&] { calls.push_back("a"); });
    b->onClick.AddListener([&] { calls.push_back("b"); });
    EXPECT_EQ(b->onClick.AddListener(nullptr), 0u) << "an empty function is not a listener";
    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(b->onClick.RemoveListener(a));
    // An id works once: removing it again finds nothing and returns false.
    EXPECT_FALSE(b->onClick.RemoveListener(a));
    calls.clear();
    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    b->onClick.RemoveAllListeners();
    b->onClick.Invoke();
    // The list was not cleared after the last check, so its single entry is the earlier "b" and
    // this Invoke added nothing.
    EXPECT_EQ(calls.size(), 1u);

    // A listener that replaces the listeners: the call in progress still ends as it began.
    b->onClick.AddListener([&] {
        calls.push_back("old");
        b->onClick.ReplaceListeners([&] { calls.push_back("new"); });
    });
    b->onClick.AddListener([&] { calls.push_back("second"); });
    calls.clear();
    // The first call runs "old" and still reaches "second", though "old" has replaced the list by
    // then. The second call finds only "new".
    b->onClick.Invoke();
    b->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "second", "new"}));
}

TEST_F(UiTest, SliderClampsAndReportsOnlyRealChanges) {
    auto* s = Widget<kv::Slider>("masterVolume", {100, 100, 400, 40});
    auto* fill = kv::RectTransform::Ensure(Box("Fill", s->gameObject(), {0, 0, 0, 0}));
    s->fillRect = fill;
    std::vector<float> reported;
    s->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    // The current value already fits the new range, so widening it reports nothing, and the list
    // checked below starts with 5.
    s->SetMaxValue(10);

    // 5 is reported, the second 5 is not, 20 becomes 10 and is reported, 30 becomes 10 again and
    // is silent, and -3 becomes 0 and is reported.
    for (float v : {5.0f, 5.0f, 20.0f, 30.0f, -3.0f}) s->SetValue(v);
    EXPECT_EQ(reported, (std::vector<float>{5, 10, 0}))
        << "repeats and values clamped to the same end are silent";

    s->SetValueWithoutNotify(7.4f);
    EXPECT_FLOAT_EQ(s->value(), 7.4f);
    EXPECT_EQ(reported.size(), 3u);
    // The fill is sized through its anchor, at 7.4 / 10 of the slider's range. It follows the
    // value even when listeners are not told.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.74f) << "the fill shows the value";

    reported.clear();
    // Changing the rules applies them to the current value at once and reports the result if it
    // differs: 7.4 becomes 7, the new maximum cuts it to 5, and 0.62 * 5 = 3.1 becomes 3.
    s->SetWholeNumbers(true);
    s->SetMaxValue(5);
    s->SetNormalizedValue(0.62f);
    EXPECT_EQ(reported, (std::vector<float>{7, 5, 3}))
        << "rounding, then the smaller range, then 3.1 rounded";
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.6f);

    // The minimum now equals the maximum, so the value is pushed from 3 up to 5 and the range has
    // no width to divide by.
    s->SetMinValue(5);
    EXPECT_FLOAT_EQ(s->value(), 5);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0) << "an empty range reads 0, not a division by zero";
}

TEST_F(UiTest, ToggleReportsChangesAndAGroupKeepsExactlyOneOn) {
    auto* groupObject = Box("Steering", nullptr, {0, 0, 1920, 1080});
    auto* group = groupObject->AddComponent<kv::ToggleGroup>();
    auto* touch = Widget<kv::Toggle>("mobileTouchSteer", {100, 100, 80, 80}, groupObject);
    auto* tilt = Widget<kv::Toggle>("mobileTiltSteer", {300, 100, 80, 80}, groupObject);
    auto* check = Box("Checkmark", touch->gameObject(), {0, 0, 80, 80})->AddComponent<kv::Image>();
    // The mark covers the whole toggle, so it is left out of raycasts to let presses land on the
    // toggle's own Image.
    check->raycastTarget = false;
    touch->graphic = check;
    touch->SetGroup(group);
    tilt->SetGroup(group);
    std::vector<std::string> log;
    touch->onValueChanged.AddListener(
        [&](bool on) { log.push_back(std::string("touch ") + (on ? "on" : "off")); });
    tilt->onValueChanged.AddListener(
        [&](bool on) { log.push_back(std::string("tilt ") + (on ? "on" : "off")); });

    touch->SetIsOn(true);
    EXPECT_TRUE(check->enabled());
    // Switching one on switches the other off first, so a listener hears "touch off" before "tilt
    // on".
    tilt->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"touch on", "touch off", "tilt on"}));
    EXPECT_FALSE(check->enabled()) << "the check mark follows the toggle";

    log.clear();
    // Neither this call nor the tap on tilt gets past the group, and neither is logged. Both
    // entries checked below come from the tap on touch, which takes over from tilt.
    tilt->SetIsOn(false);
    Tap(1, Screen(340, 140));
    EXPECT_TRUE(tilt->isOn()) << "the only toggle on cannot be switched off";
    Tap(1, Screen(140, 140));
    EXPECT_EQ(log, (std::vector<std::string>{"tilt off", "touch on"}));
    EXPECT_EQ(group->ActiveToggle(), touch);

    // With this set, a tap may leave the group with no toggle on.
    group->allowSwitchOff = true;
    log.clear();
    Tap(1, Screen(140, 140));
    // The state changes but the log does not, which is why only "touch off" is found.
    touch->SetIsOnWithoutNotify(true);
    EXPECT_EQ(log, (std::vector<std::string>{"touch off"}));
    EXPECT_TRUE(touch->isOn());
}

TEST_F(UiTest, DropdownKeepsItsValueInRangeAndShowsTheCaption) {
    auto* dd = Widget<kv::Dropdown>("graphicLevel", {100, 600, 300, 40});
    auto* caption = Box("Label", dd->gameObject(), {0, 0, 300, 40})->AddComponent<kv::Text>();
    dd->captionText = caption;
    dd->AddOptions({"Low", "Medium", "High", "Ultra"});
    // The caption shows option 0 as soon as there are options, before any value is set.
    EXPECT_EQ(caption->text(), "Low");
    std::vector<int> reported;
    dd->onValueChanged.AddListener([&](int v) { reported.push_back(v); });

    // Indices run from 0 to 3. The second 2 is silent, 9 is clamped to 3 and -1 to 0.
    for (int v : {2, 2, 9, -1}) dd->SetValue(v);
    EXPECT_EQ(reported, (std::vector<int>{2, 3, 0}));
    dd->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text(), "Medium");
    EXPECT_EQ(reported.size(), 3u);

    // Open with a tap, pick the third row of the list below it.
    auto* behind = Widget<Button>("Behind", {100, 400, 300, 200});
    // This button fills the space right below the drop-down, where the list opens, so a press that
    // went through the list would be counted here.
    int behindClicks = 0;
    behind->onClick.AddListener([&] { ++behindClicks; });
    Tap(1, Screen(250, 620));
    ASSERT_TRUE(dd->isExpanded());
    // Rows are 40 high and go down from the drop-down's bottom edge at 600, so row 2 starts at 600
    // - 3 * 40 = 480 and the tap at 500 hits its middle.
    EXPECT_FLOAT_EQ(dd->OptionRect(2).y, 480);
    Tap(1, Screen(250, 500));
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(caption->text(), "High");
    EXPECT_EQ(behindClicks, 0) << "the open list took the press";

    // A press outside the open list only closes it.
    Tap(1, Screen(250, 620));
    Tap(1, Screen(1500, 500));
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 2);

    // Near the bottom of the canvas the list opens upwards.
    dd->GetComponent<kv::RectTransform>()->SetAnchoredPosition({100, 20});
    // The drop-down now spans 20 to 60. Four rows need 160 units, which do not fit below it, so
    // the list starts at its top edge.
    EXPECT_FLOAT_EQ(dd->ListRect().y, 60);
}

// A field holding "Player" with a limit of 8 characters. The listeners are added after SetText, so
// both lists start empty and hold only what a test itself causes.
class NameFieldTest : public UiTest {
protected:
    NameFieldTest() {
        field = Widget<kv::InputField>("playerName", {100, 100, 400, 60});
        label = Box("Text", field->gameObject(), {0, 0, 400, 60})->AddComponent<kv::Text>();
        field->textComponent = label;
        field->SetCharacterLimit(8);
        field->SetText("Player");
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    }
    kv::InputField* field = nullptr;
    kv::Text* label = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(NameFieldTest, TypingReplacesTheTextAndEnterEndsTheEdit) {
    es->TypeText("x");
    EXPECT_TRUE(changes.empty()) << "typing goes nowhere while no field is focused";
    Tap(1, Screen(300, 130));
    ASSERT_TRUE(field->isFocused());
    es->TypeText("Ann");
    es->Backspace();
    // "An" grows one reported character at a time to "Ana Marí", which is 8 characters but 9 bytes
    // in UTF-8. The z is over the limit, so it is dropped without a report.
    es->TypeText("a Maríaz");
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "An", "Ann", "An", "Ana", "Ana ", "Ana M", "Ana Ma",
                                                 "Ana Mar", "Ana Marí"}))
        << "the first key replaces the whole text; the limit counts characters, not bytes";
    EXPECT_EQ(label->text(), "Ana Marí");
    // Typing reports only changes; the end of the edit is reported by Submit, once and with the
    // full text.
    EXPECT_TRUE(ends.empty());
    es->Submit();
    EXPECT_EQ(ends, (std::vector<std::string>{"Ana Marí"}));
    EXPECT_FALSE(field->isFocused());
}

TEST_F(NameFieldTest, PressingElsewhereEndsTheEditEvenWithoutChanges) {
    Tap(1, Screen(300, 130));
    // The press lands on no widget, so it ends the edit and also leaves nothing selected.
    Tap(1, Screen(1500, 900));
    EXPECT_EQ(ends, (std::vector<std::string>{"Player"}));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(es->selected(), nullptr);

    // Each SimulateTyping call is a complete edit that replaces the text and reports its end, even
    // when the new text is empty.
    field->SimulateTyping("");
    field->SimulateTyping("Zoë");
    EXPECT_EQ(ends, (std::vector<std::string>{"Player", "", "Zoë"}));
    // The ë takes two bytes in UTF-8, so the text is 4 bytes long but 3 code points.
    EXPECT_EQ(kv::InputField::CodePointCount(field->text()), 3u);

    field->SetInteractable(false);
    field->SimulateTyping("Nope");
    EXPECT_EQ(field->text(), "Zoë") << "a field that is not interactable takes no typing";
}

TEST_F(UiTest, CopiedWidgetsKeepTheirStateAndTheirListenersReachTheCopy) {
    auto* panel = Box("Row", nullptr, {0, 0, 600, 100});
    auto* label = Box("Price", panel, {200, 0, 200, 100})->AddComponent<kv::Text>();
    auto* buy = Widget<Button>("Buy", {0, 0, 100, 100}, panel);
    auto* slider = Widget<kv::Slider>("Amount", {400, 0, 200, 100}, panel);
    slider->SetMaxValue(10);
    slider->SetValue(4);
    // The listener reaches its label through a kv::Ref, and both the button and the label are
    // inside the copied panel. That lets the copy's listener write to the copy's own label.
    kv::Ref<kv::Text> target = label;
    buy->onClick.AddListener([target] { target->SetText("bought"); });

    GameObject* copy = kv::Instantiate(panel, canvas->transform(), false);
    ASSERT_NE(copy, nullptr);
    copy->transform()->Find("Buy")->gameObject()->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(copy->transform()->Find("Price")->gameObject()->GetComponent<kv::Text>()->text(), "bought");
    EXPECT_EQ(label->text(), "") << "the original's label is untouched";
    auto* slider2 = copy->transform()->Find("Amount")->gameObject()->GetComponent<kv::Slider>();
    EXPECT_FLOAT_EQ(slider2->value(), 4);
    EXPECT_FLOAT_EQ(slider2->maxValue(), 10);
}

}  // namespace
}  // namespace kvtest
