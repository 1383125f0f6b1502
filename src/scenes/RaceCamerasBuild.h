#pragma once
// Builds the race cameras into a race scene (or the free ride): the starting-grid camera, the
// player camera with its chase view and the bike's viewpoints, the cinematic camera, and the camera
// manager that switches them and carries the scene's one audio listener. The minimap camera is the
// level manager's; the camera manager only switches it.
namespace kv {
class Scene;
}

void BuildRaceCameras(kv::Scene& scene);
