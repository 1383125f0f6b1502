/*
 * Keeps the graphics preset in force as one process-wide value: a level index beside a copy of
 * that row of the preset table. A change clamps the index first and then copies the row. It is a
 * copy rather than a reference because its sample count may differ from the table's.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace kv {

namespace {

struct State {
    int level = 2;
    QualityLevel current;
};

State& S() {
    static State s = [] {
        State st;
        st.current = QualitySettings::levels()[static_cast<size_t>(st.level)];
        return st;
    }();
    return s;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
    // name, scale, shadows, map, distance, soft, msaa, draw distance, particles
    static const std::vector<QualityLevel> kLevels = {
        {"Low", 0.6f, false, 512, 40.0f, false, 0, 260.0f, 120},
        {"Medium", 0.8f, false, 1024, 50.0f, false, 0, 420.0f, 300},
        {"High", 1.0f, true, 1024, 60.0f, false, 2, 650.0f, 600},
        {"Ultra", 1.0f, true, 1536, 80.0f, true, 4, 1000.0f, 1200},
    };
    return kLevels;
}

int QualitySettings::GetQualityLevel() {
    return S().level;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    level = std::clamp(level, 0, levelCount() - 1);
    State& s = S();
    int msaa = s.current.msaa;
    s.level = level;
    s.current = levels()[static_cast<size_t>(level)];
    // Going from High to Ultra without the expensive changes gives level 3 with Ultra's shadows
    // and distances, but msaa stays at High's 2 instead of 4.
    if (!applyExpensiveChanges) s.current.msaa = msaa;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : levels()) out.push_back(l.name);
    return out;
}

const QualityLevel& QualitySettings::current() {
    return S().current;
}

}  // namespace kv
