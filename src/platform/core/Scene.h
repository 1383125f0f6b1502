#pragma once
// Scenes and the scene manager. A scene is built by a registered builder function; only objects
// marked with DontDestroyOnLoad outlive a switch.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // Objects of the scene, roots and children alike, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    bool isLoaded = true;

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Progress of a background scene load. The loading takes at least World::asyncLoadSeconds of
// real time; progress climbs to 0.9 meanwhile, then the scene is built and replaces the current one
// at the end of that frame, and isDone becomes true.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    std::string sceneName;
    double startRealtime = 0.0;
    float progress_ = 0.0f;
    bool isDone_ = false;
    bool readyToActivate_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers a scene; the build index decides what LoadScene(int) opens.
    static void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static bool HasScene(int buildIndex);
    // The switch happens at the end of the current frame.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    static std::string ActiveSceneName();
    static std::vector<std::string> SceneNames();
};

}  // namespace kv
