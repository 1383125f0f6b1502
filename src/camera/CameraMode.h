#pragma once
// The player camera's views: the smoothed chase view, a rigid viewpoint on the bike, and a viewpoint
// the player may look around from.
enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };
