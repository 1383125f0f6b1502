#pragma once
// "BikeLab": a test ground for riding one bike by hand. From the spawn point (the origin, facing +z) a
// straight runs 3.3 km to a banked 180° bend and a short return straight; around the spawn is a flat
// 300 m square with a ramp (left, x = -60) and a thin wall (right, x = 40..70, z = 60). The keyboard
// rides the bike (arrows or WASD, Left Shift for nitro, R back to the start); a label shows speed,
// gear and nitro. Builds its own physics world when the application has none.
namespace kv {
class Scene;
}

void BuildBikeLab(kv::Scene& scene);
