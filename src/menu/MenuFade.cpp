// The full-screen fades that cover screen changes. Only the overlay's alpha moves.
#include "menu/MenuManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void MenuManager::ScreenFadeInOut(float alphaPerSecond, void (MenuManager::*method)()) {
    StartCoroutine(FadeInOutRoutine(alphaPerSecond, method));
}

void MenuManager::ScreenFadeOut(float alphaPerSecond) {
    StartCoroutine(FadeOutRoutine(alphaPerSecond));
}

kv::Routine MenuManager::FadeInOutRoutine(float alphaPerSecond, void (MenuManager::*method)()) {
    if (!screenFade) co_return;
    kv::Color c = screenFade->color();
    // Another fade is under way (or the overlay is not clear): this one is dropped, method and all;
    // the running fade shows the new state, with its own refresh or with one more fade at its end.
    if (c.a > 0.0f) {
        refreshAfterFade_ = true;
        co_return;
    }
    while (c.a < 1.0f) {
        c.a += kv::Time::deltaTime() * alphaPerSecond;
        if (screenFade) screenFade->SetColor(c);
        co_await kv::NextFrame{};
    }
    refreshAfterFade_ = false;  // the call below reads the state as it is then
    Invoke(method, 0.01f);
    co_await kv::WaitForSeconds{0.3f};
    while (c.a > 0.0f) {
        c.a -= kv::Time::deltaTime() * alphaPerSecond;
        if (screenFade) screenFade->SetColor(c);
        co_await kv::NextFrame{};
    }
    RefreshAfterDroppedFade(alphaPerSecond);
}

kv::Routine MenuManager::FadeOutRoutine(float alphaPerSecond) {
    if (!screenFade) co_return;
    kv::Color c = screenFade->color();
    if (c.a > 0.0f) co_return;
    c.a = 1.0f;
    while (c.a > 0.0f) {
        c.a -= kv::Time::deltaTime() * alphaPerSecond;
        if (screenFade) screenFade->SetColor(c);
        co_await kv::NextFrame{};
    }
    RefreshAfterDroppedFade(alphaPerSecond);
}

void MenuManager::RefreshAfterDroppedFade(float alphaPerSecond) {
    if (!refreshAfterFade_) return;
    refreshAfterFade_ = false;
    ScreenFadeInOut(alphaPerSecond, &MenuManager::UpdateUI);
}
