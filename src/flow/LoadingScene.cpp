#include "flow/LoadingScene.h"

#include "content/Textures.h"
#include "flow/SceneNames.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Texts.h"

std::string LoadingScene::NextScene;

std::string LoadingScene::LabelFor(float progress) {
    return kv::Format(Texts::Get("loading.progress"), kv::FormatGeneral(progress * 100.0f));
}

void LoadingScene::Start() {
    // The track's textures are painted on other threads while the bar moves, not in the load's frame.
    content::PrepaintRaceKit();
    StartCoroutine(LoadRoutine());
}

kv::Routine LoadingScene::LoadRoutine() {
    co_await kv::NextFrame{};  // the screen is drawn once before any work
    // NextScene keeps the value its caller gave it, even when it names no scene.
    std::string target = NextScene;
    if (!kv::SceneManager::HasScene(target)) {
        kv::Log::Error("the loading screen was asked for \"" + target +
                       "\", which is not a scene of the game; opening the menu instead");
        target = SceneNames::kMenu;
    }
    op_ = kv::SceneManager::LoadSceneAsync(target);
    while (op_) {
        if (op_->isDone()) co_return;
        float progress = op_->progress();
        std::string label = LabelFor(progress);
        int tenth = static_cast<int>(progress * 10.0f);
        if (tenth != loggedTenth_) kv::Log::Info(label);  // a note every tenth, for the log
        loggedTenth_ = tenth;
        if (m_Text) m_Text->SetText(label);
        if (loadingBar) loadingBar->SetFillAmount(progress);
        co_await kv::NextFrame{};
    }
}
