#pragma once
// The generated UI sprites, registered by name in kv::SpriteLibrary. Shapes are white (tinted by
// the image colour) unless they carry their own colours (coin, medals, lock badge). Rounded shapes
// have 9-slice borders so buttons and panels of any size keep their corners.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture2D.h"

namespace content::sprites {

// 9-slice shapes.
inline constexpr const char* kButton = "button";               // rounded, shaded, with a bottom lip
inline constexpr const char* kButtonFlat = "button_flat";      // rounded, plain
inline constexpr const char* kPanel = "panel";                 // rounded panel
inline constexpr const char* kPanelOutline = "panel_outline";  // outline only (selection frames)
inline constexpr const char* kPill = "pill";                   // capsule
inline constexpr const char* kBar = "bar";                     // thin capsule for gauges
inline constexpr const char* kShadow = "shadow";               // soft shadow to put under panels
inline constexpr const char* kDropdownList = "dropdown_list";
// Plain shapes.
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kRing = "ring";
inline constexpr const char* kGlow = "glow";
inline constexpr const char* kGradient = "gradient";  // opaque at the bottom, clear at the top
inline constexpr const char* kSpeedometer = "speedometer";
inline constexpr const char* kNeedle = "needle";
inline constexpr const char* kMinimapFrame = "minimap_frame";
// Icons (white).
inline constexpr const char* kArrowLeft = "arrow_left";
inline constexpr const char* kArrowRight = "arrow_right";
inline constexpr const char* kArrowUp = "arrow_up";
inline constexpr const char* kArrowDown = "arrow_down";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kCart = "cart";
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kHome = "home";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kPlay = "play";
inline constexpr const char* kSoundOn = "sound_on";
inline constexpr const char* kSoundOff = "sound_off";
inline constexpr const char* kNitro = "nitro";
inline constexpr const char* kClose = "close";
inline constexpr const char* kCheck = "check";
inline constexpr const char* kStar = "star";
inline constexpr const char* kRestart = "restart";
inline constexpr const char* kTrophy = "trophy";
inline constexpr const char* kFlag = "flag";
inline constexpr const char* kVideo = "video";
inline constexpr const char* kHand = "hand";
inline constexpr const char* kTilt = "tilt";
inline constexpr const char* kGas = "gas";
inline constexpr const char* kBrake = "brake";
// In colour.
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kMedalGold = "medal_gold";
inline constexpr const char* kMedalSilver = "medal_silver";
inline constexpr const char* kMedalBronze = "medal_bronze";
inline constexpr const char* kLockBadge = "lock_badge";
// Aliases the scene builders use, theme pictures and the menu backdrop.
inline constexpr const char* kPanelRounded = "panel_rounded";
inline constexpr const char* kButtonRounded = "button_rounded";
inline constexpr const char* kBarRounded = "bar_rounded";
inline constexpr const char* kLevelStadium = "level_stadium";
inline constexpr const char* kLevelBeach = "level_beach";
inline constexpr const char* kLevelCity = "level_city";
inline constexpr const char* kBackdrop = "backdrop_gradient";

}  // namespace content::sprites

namespace content {

// Registers every sprite with the function that paints it (again, harmlessly, when called twice):
// a sprite is painted on its first look-up, so a screen pays only for what it shows.
void RegisterUiSprites();
// Paints the sprite `name` afresh, as its first look-up does; null for a name not among UiSpriteNames.
std::shared_ptr<kv::Texture2D> PaintUiSprite(const std::string& name);
std::vector<std::string> UiSpriteNames();

}  // namespace content
