#pragma once
#include "platform/core/Behaviour.h"

namespace kv {
class GameObject;
}

// The multiplayer launcher: this build has no multiplayer, so its screen says so and offers home.
class multiplayerinputmanager : public kv::Behaviour {
public:
    kv::Ref<kv::GameObject> inputmanager;

    void Start() override;
    void home();
};
