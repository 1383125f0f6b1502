#pragma once
// The race scene's controls: the input manager, the on-screen touch controls (steering arrows on the
// touch panel, a tilt hint on the tilt panel, throttle, brake and nitro, the camera, respawn and pause
// buttons) with their mobile control manager, and the hooks through which the controls and the
// computer riders reach the race, the HUD, the cameras, the level manager and the menu.
//
//   InputManager                     InputManager
//   RaceControls                     Canvas, MobileControlManager, ControlModeSwitch
//     touchPanel > SteerLeft, SteerRight
//     tiltPanel  > TiltHint
//     Accelerate, Brake, Nitro, SwitchCamera, Respawn, Pause   UIButton (+ PressLook)
namespace kv {
class Scene;
}

void BuildRaceControls(kv::Scene& scene);
// The RiderRaceLink hooks alone (the free-ride scene and tests).
void InstallRiderRaceHooks();
