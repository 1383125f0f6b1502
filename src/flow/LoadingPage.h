#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace kv {
class Text;
}

// Shows a random hint each time the loading page becomes active.
class LoadingPage : public kv::Behaviour {
public:
    kv::Ref<kv::Text> Hint_txt;
    std::vector<std::string> HelpText;

    void OnEnable() override;
    int lastHint = -1;  // for tests: the index drawn last
};
