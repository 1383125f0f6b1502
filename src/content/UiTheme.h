#pragma once
// The look of the menus and the HUD: bold, saturated colours on deep navy panels, big rounded
// buttons and clear type. Sizes are canvas units of the 1920x1080 reference canvas.
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace content::theme {

// Colours.
inline constexpr kv::Color kPrimary{1.00f, 0.36f, 0.10f, 1.0f};  // action orange: Play, Buy
inline constexpr kv::Color kPrimaryDark{0.78f, 0.22f, 0.04f, 1.0f};
inline constexpr kv::Color kSecondary{0.12f, 0.55f, 1.00f, 1.0f};  // electric blue: navigation
inline constexpr kv::Color kAccent{1.00f, 0.78f, 0.08f, 1.0f};     // yellow: coins, highlights
inline constexpr kv::Color kSuccess{0.18f, 0.84f, 0.45f, 1.0f};
inline constexpr kv::Color kDanger{1.00f, 0.23f, 0.26f, 1.0f};
inline constexpr kv::Color kNight{0.06f, 0.07f, 0.13f, 1.0f};   // full-screen backgrounds
inline constexpr kv::Color kPanel{0.07f, 0.09f, 0.17f, 0.92f};  // deep navy glass
inline constexpr kv::Color kPanelLight{0.13f, 0.17f, 0.30f, 0.95f};
inline constexpr kv::Color kPanelStroke{0.30f, 0.40f, 0.65f, 1.0f};
inline constexpr kv::Color kOverlay{0.02f, 0.03f, 0.08f, 0.70f};   // behind pop-ups
inline constexpr kv::Color kCard{0.11f, 0.14f, 0.26f, 1.0f};       // pop-up cards: opaque
inline constexpr kv::Color kCardLight{0.95f, 0.96f, 0.99f, 1.0f};  // a bright card (rich text in colour)
inline constexpr kv::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr kv::Color kTextDim{0.68f, 0.74f, 0.86f, 1.0f};
inline constexpr kv::Color kTextDark{0.06f, 0.07f, 0.12f, 1.0f};
inline constexpr kv::Color kLocked{0.36f, 0.40f, 0.50f, 1.0f};
inline constexpr kv::Color kShadow{0.0f, 0.0f, 0.05f, 0.45f};
inline constexpr kv::Color kGold{1.00f, 0.80f, 0.18f, 1.0f};
inline constexpr kv::Color kSilver{0.80f, 0.84f, 0.92f, 1.0f};
inline constexpr kv::Color kBronze{0.86f, 0.52f, 0.25f, 1.0f};

// Type sizes.
inline constexpr int kTitleSize = 96;
inline constexpr int kHeaderSize = 64;
inline constexpr int kButtonTextSize = 46;
inline constexpr int kBodySize = 34;
inline constexpr int kSmallSize = 26;
inline constexpr int kHudBigSize = 120;  // speed read-out
inline constexpr int kHudSize = 48;      // lap, position
inline constexpr int kCountdownSize = 260;

// Spacing and shapes.
inline constexpr float kPadding = 32.0f;
inline constexpr float kGap = 20.0f;
inline constexpr float kButtonHeight = 120.0f;
inline constexpr float kButtonWidth = 420.0f;
inline constexpr float kIconButton = 128.0f;
inline constexpr float kCornerRadius = 40.0f;  // of the button and panel sprites
inline kv::Vector2 kShadowOffset() {
    return {0.0f, -8.0f};
}

}  // namespace content::theme
