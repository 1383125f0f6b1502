#pragma once
// The loading screen: loads NextScene in the background and shows its progress.
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"

namespace kv {
class Text;
class Image;
class AsyncOperation;
}  // namespace kv

class LoadingScene : public kv::Behaviour {
public:
    static std::string NextScene;

    kv::Ref<kv::Text> m_Text;
    kv::Ref<kv::Image> loadingBar;

    void Start() override;

    // "Loading " + progress x 100 in general number form + "%".
    static std::string LabelFor(float progress);

private:
    kv::Routine LoadRoutine();
    std::shared_ptr<kv::AsyncOperation> op_;
    int loggedTenth_ = -1;
};
