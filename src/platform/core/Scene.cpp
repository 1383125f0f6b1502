/*
 * Lists a scene's root objects and turns the static SceneManager calls into calls on the current
 * World, which answers for registrations, loads and the active scene. The World pointer is used
 * directly, so a current World must exist before any SceneManager call.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace kv {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
// Defined here, where GameObject.h is included, because destroying the owned objects needs their
// complete type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    // Creation order is kept, and objects already marked for destruction are left out. The
    // returned pointers do not own anything.
    for (auto& o : objects_)
        if (!o->transform()->parent() && !o->IsDestroyRequested()) out.push_back(o.get());
    return out;
}


void SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    World::Current()->RegisterScene(name, buildIndex, std::move(builder));
}
bool SceneManager::HasScene(const std::string& name) { return World::Current()->HasScene(name); }
bool SceneManager::HasScene(int buildIndex) { return World::Current()->HasScene(buildIndex); }
bool SceneManager::LoadScene(const std::string& name) { return World::Current()->RequestSceneLoad(name); }
bool SceneManager::LoadScene(int buildIndex) {
    World* w = World::Current();
    // Loads are requested by name, so the index is checked first and an unregistered one returns
    // false without a name lookup.
    if (!w->HasScene(buildIndex)) return false;
    return w->RequestSceneLoad(w->SceneNameAt(buildIndex));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return World::Current()->RequestSceneLoadAsync(name);
}
Scene& SceneManager::GetActiveScene() { return World::Current()->activeScene(); }
std::string SceneManager::ActiveSceneName() { return World::Current()->activeScene().name(); }
std::vector<std::string> SceneManager::SceneNames() { return World::Current()->SceneNames(); }

}  // namespace kv
