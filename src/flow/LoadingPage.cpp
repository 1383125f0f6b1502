/*
 * Draws a random hint on each activation; with no hints the label keeps its text.
 */
#include "flow/LoadingPage.h"

#include "platform/core/Random.h"
#include "platform/ui/Text.h"

void LoadingPage::OnEnable() {
    if (HelpText.empty()) return;
    lastHint = kv::Random::Range(0, static_cast<int>(HelpText.size()));
    if (Hint_txt) Hint_txt->SetText(HelpText[static_cast<size_t>(lastHint)]);
}
