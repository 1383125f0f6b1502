/*
 * Keeps the menu hooks that the race reads and finds the scene's HUD, cameras and pause panel on
 * demand. Each lookup goes through Live with its own remembered component, so a repeated call
 * skips the scene search while that component stays active.
 */
#include "race/RaceSceneLinks.h"

#include "platform/core/World.h"

std::function<int()> CareerLink::currentLevel;
std::function<int()> CareerLink::currentMode;
std::function<int()> CareerLink::currentLevelReward;
std::function<void()> CareerLink::setComingForMode;

void CareerLink::Reset() {
    currentLevel = nullptr;
    currentMode = nullptr;
    currentLevelReward = nullptr;
    setComingForMode = nullptr;
}

namespace {

kv::Ref<kv::Component> hud_, cameras_, pausePanel_;

// The remembered implementer while its object lives and is active, else a fresh search.
template <class Interface>
Interface* Live(kv::Ref<kv::Component>& remembered) {
    // A disabled or inactive component fails this test too, so a hidden implementer gives way to
    // another one.
    if (kv::Component* c = remembered.get(); c && c->isActiveAndEnabled())
        if (auto* found = dynamic_cast<Interface*>(c)) return found;
    remembered = nullptr;
    if (!kv::World::Current()) return nullptr;
    Interface* found = kv::FindObjectOfType<Interface>();
    // The interfaces do not derive from Component, hence the cross-cast before the reference can
    // be kept.
    if (found) remembered = dynamic_cast<kv::Component*>(found);
    return found;
}

}  // namespace

IRaceHud* RaceSceneLinks::Hud() {
    return Live<IRaceHud>(hud_);
}
IRaceCameras* RaceSceneLinks::Cameras() {
    return Live<IRaceCameras>(cameras_);
}
IPausePanel* RaceSceneLinks::PausePanel() {
    return Live<IPausePanel>(pausePanel_);
}

void RaceSceneLinks::Reset() {
    hud_ = nullptr;
    cameras_ = nullptr;
    pausePanel_ = nullptr;
}
