#pragma once
// The parts of the menu scene's builder: the showroom and the screens, each filling the fields of
// the menu controller it builds for. Internal to src/scenes.
#include <functional>
#include <string>

#include "menu/MenuCatalogues.h"
#include "scenes/UiBuild.h"

class MenuManager;
class ModeSelectionHandler;

namespace menuscene {

// A click handler that calls a member of a scene behaviour while it lives.
template <class T, class... A>
std::function<void()> Call(T* target, void (T::*fn)(A...), A... args) {
    kv::Ref<T> ref = target;
    return [ref, fn, args...] {
        if (T* t = ref.get()) (t->*fn)(args...);
    };
}

// The 3-D room: camera, lights, floor, turntable, and the 18 bikes with their rider and colliders.
// Fills menuVehicles, PersonMaterial and BikeMaxSpeed.
void BuildShowroom(MenuManager& m, const MenuCatalogues& data);
// Colours, rims (with every bike's texture) and the three careers.
void FillCatalogues(MenuManager& m, const MenuCatalogues& data);

void BuildTopBar(MenuManager& m, kv::GameObject* canvas);
void BuildMainPanel(MenuManager& m, kv::GameObject* canvas);
void BuildModeSelect(MenuManager& m, kv::GameObject* canvas);
void BuildThemeSelection(MenuManager& m, kv::GameObject* canvas);
void BuildGarage(MenuManager& m, kv::GameObject* canvas);
void BuildCustomize(MenuManager& m, kv::GameObject* canvas, const MenuCatalogues& data);
void BuildTrackPanel(MenuManager& m, kv::GameObject* canvas);
void BuildSettings(MenuManager& m, kv::GameObject* canvas);
void BuildOverlays(MenuManager& m);

// Small shared pieces.
kv::Button* MenuButton(kv::GameObject* parent, const std::string& name, const std::string& caption,
                       const ui::Place& place, std::function<void()> onClick, const kv::Color& color,
                       int fontSize = 46);
kv::Button* IconButton(kv::GameObject* parent, const std::string& name, const char* icon,
                       const ui::Place& place, std::function<void()> onClick, const kv::Color& color);
kv::GameObject* Screen(kv::GameObject* canvas, const std::string& name, bool active);
kv::Text* Heading(kv::GameObject* parent, const std::string& name, const std::string& text, float y);

}  // namespace menuscene
