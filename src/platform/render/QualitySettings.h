#pragma once
// The graphics presets the settings screens choose from, index 0 the lowest.
#include <string>
#include <vector>

namespace kv {

struct QualityLevel {
    std::string name;
    float resolutionScale = 1.0f;  // of the window's pixels the 3-D scene is drawn at
    bool shadows = false;
    int shadowMapSize = 1024;      // texels
    float shadowDistance = 60.0f;  // m from the camera that shadows cover
    bool softShadows = false;      // 4-tap filtering
    int msaa = 0;                  // samples, 0 = off
    float drawDistance = 400.0f;   // m; objects farther than this are not drawn
    int particleBudget = 300;      // live particles across all systems
};

class QualitySettings {
public:
    static int GetQualityLevel();
    // Out-of-range levels are clamped. Expensive changes (the anti-aliasing, which rebuilds the
    // render targets) apply only when asked for; the rest applies at once.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    // The preset in force, with the anti-aliasing actually applied.
    static const QualityLevel& current();
    static int levelCount() { return static_cast<int>(levels().size()); }
};

}  // namespace kv
