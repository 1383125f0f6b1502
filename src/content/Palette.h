/*
 * Declares the paint and rim records, the accessors for their tables, and a set of constant accent
 * colours. Tables are reached through functions, whereas the accents are compile-time constants
 * that need no call.
 */
#pragma once
// The game's colours: body paints, rim finishes and the accents the art kit shares.
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace content {

// Filled by position in the table, so changing the field order would silently swap colours.
struct Paint {
    std::string name;
    kv::Color base;
    kv::Color stripe;
    kv::Color pin;  // thin line beside the stripe
};

struct RimStyle {
    std::string name;
    kv::Color finish;
    // An int because the enum is declared only further down; its values convert implicitly.
    int pattern;  // RimPattern
};

enum RimPattern { kFiveSpoke, kTriSpoke, kYSplit, kTenSpoke, kWire, kDisc, kStar, kBlade };

const std::vector<Paint>& Paints();
const std::vector<RimStyle>& RimStyles();
int PaintCount();
int RimCount();

namespace palette {
// Being inline constexpr, these are single objects shared by the including sources and do not
// depend on static initialisation order.
inline constexpr kv::Color kRubber{0.07f, 0.07f, 0.08f, 1.0f};
inline constexpr kv::Color kTrim{0.12f, 0.12f, 0.14f, 1.0f};
inline constexpr kv::Color kEngine{0.30f, 0.31f, 0.33f, 1.0f};
inline constexpr kv::Color kChrome{0.80f, 0.82f, 0.86f, 1.0f};
inline constexpr kv::Color kSeat{0.10f, 0.09f, 0.09f, 1.0f};
inline constexpr kv::Color kTailLens{0.45f, 0.03f, 0.03f, 1.0f};
inline constexpr kv::Color kBrakeGlow{1.0f, 0.10f, 0.06f, 1.0f};
inline constexpr kv::Color kHeadlight{1.0f, 0.97f, 0.85f, 1.0f};
inline constexpr kv::Color kGold{1.0f, 0.78f, 0.16f, 1.0f};
inline constexpr kv::Color kSilver{0.80f, 0.84f, 0.90f, 1.0f};
inline constexpr kv::Color kBronze{0.82f, 0.50f, 0.24f, 1.0f};
}  // namespace palette

}  // namespace content
