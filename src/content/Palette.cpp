/*
 * Supplies the paint and rim tables that bikes refer to by number. Each table is a function-local
 * static, built on first use and returned by reference, so those references stay valid until the
 * program shuts down. The two counts are read from the tables and follow any row that is added.
 */
#include "content/Palette.h"

namespace content {

using kv::Color;

// The row position is the number stored in BikeStyle::paint, so add new paints at the end: a row
// inserted higher up would repaint the stock bikes after it. Longhorn's 11, for example, selects
// Royal Gold, the last row.
const std::vector<Paint>& Paints() {
    static const std::vector<Paint> kPaints = {
        {"Racing Red", {0.86f, 0.07f, 0.09f}, {0.97f, 0.97f, 0.97f}, {0.10f, 0.10f, 0.12f}},
        {"Electric Blue", {0.04f, 0.33f, 0.94f}, {0.97f, 0.97f, 0.97f}, {1.00f, 0.78f, 0.10f}},
        {"Lime Shock", {0.52f, 0.88f, 0.08f}, {0.08f, 0.08f, 0.10f}, {0.97f, 0.97f, 0.97f}},
        {"Sunset Orange", {1.00f, 0.42f, 0.04f}, {0.08f, 0.08f, 0.10f}, {0.97f, 0.97f, 0.97f}},
        {"Midnight Black", {0.07f, 0.07f, 0.09f}, {0.88f, 0.08f, 0.10f}, {0.75f, 0.75f, 0.78f}},
        {"Pearl White", {0.93f, 0.93f, 0.91f}, {0.05f, 0.30f, 0.90f}, {0.88f, 0.08f, 0.10f}},
        {"Canary Yellow", {1.00f, 0.80f, 0.04f}, {0.08f, 0.08f, 0.10f}, {0.88f, 0.08f, 0.10f}},
        {"Purple Haze", {0.44f, 0.14f, 0.80f}, {0.10f, 0.90f, 0.95f}, {0.97f, 0.97f, 0.97f}},
        {"Teal Wave", {0.00f, 0.62f, 0.62f}, {0.97f, 0.97f, 0.97f}, {1.00f, 0.42f, 0.04f}},
        {"Gunmetal", {0.33f, 0.36f, 0.40f}, {1.00f, 0.42f, 0.04f}, {0.08f, 0.08f, 0.10f}},
        {"Hot Pink", {1.00f, 0.22f, 0.58f}, {0.97f, 0.97f, 0.97f}, {0.08f, 0.08f, 0.10f}},
        {"Royal Gold", {0.86f, 0.64f, 0.18f}, {0.08f, 0.08f, 0.10f}, {0.97f, 0.97f, 0.97f}},
    };
    return kPaints;
}

// BikeStyle::rim indexes these rows, while the drawn pattern comes from each row's own field. Two
// finishes could therefore share one pattern.
const std::vector<RimStyle>& RimStyles() {
    static const std::vector<RimStyle> kRims = {
        {"Classic Five", {0.78f, 0.80f, 0.84f}, kFiveSpoke},
        {"Tri-Spoke Black", {0.12f, 0.12f, 0.13f}, kTriSpoke},
        {"Y-Split Gold", {0.90f, 0.68f, 0.16f}, kYSplit},
        {"Ten Spoke Red", {0.85f, 0.08f, 0.10f}, kTenSpoke},
        {"Wire Chrome", {0.86f, 0.88f, 0.92f}, kWire},
        {"Solid Disc White", {0.92f, 0.92f, 0.92f}, kDisc},
        {"Star Blue", {0.10f, 0.45f, 0.95f}, kStar},
        {"Blade Orange", {1.00f, 0.45f, 0.05f}, kBlade},
    };
    return kRims;
}

int PaintCount() {
    return static_cast<int>(Paints().size());
}
int RimCount() {
    return static_cast<int>(RimStyles().size());
}

}  // namespace content
