// Textures, sprites and skies of the art kit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/Palette.h"
#include "content/Skies.h"
#include "content/Textures.h"
#include "content/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteLibrary.h"

using namespace kv;
using namespace content;

// Checks the generated art by reading texels and material values back, with no stored pictures to
// compare against. Paints and boards are fetched by index: a repeated index must give the same
// texture object, and an index past the end wraps to the start. Sprites have to be registered
// before they can be looked up by name. ApplySky writes to the global render settings and to the
// light it is given, so the sky test reads both after each call and resets the settings when it is
// done.
TEST(ArtKit, PaintsShowTheirColourAndAreMadeOnce) {
    for (int i = 0; i < PaintCount(); ++i) {
        auto t = PaintTexture(i);
        EXPECT_EQ(PaintTexture(i), t) << "cached";
        // Low on the flank, away from the stripes, the texture is the paint's base colour.
        Color c = t->GetPixel(10, 30);
        Color base = Paints()[static_cast<size_t>(i)].base;
        float h1, s1, v1, h2, s2, v2;
        Color::RGBToHSV(c, h1, s1, v1);
        Color::RGBToHSV(base, h2, s2, v2);
        // Hue means little for a nearly grey paint, where a tiny change in one channel swings it
        // widely, so it is compared only above a saturation of 0.3. Brightness is compared for
        // every paint.
        if (s2 > 0.3f) {
            EXPECT_NEAR(h1, h2, 0.03f) << Paints()[static_cast<size_t>(i)].name;
        }
        EXPECT_NEAR(v1, v2, 0.2f) << Paints()[static_cast<size_t>(i)].name;
    }
    EXPECT_EQ(PaintTexture(PaintCount()), PaintTexture(0)) << "indices wrap";
    // Rims differ from each other.
    for (int a = 0; a < RimCount(); ++a)
        for (int b = a + 1; b < RimCount(); ++b) EXPECT_NE(RimTexture(a)->pixels(), RimTexture(b)->pixels());
}

TEST(ArtKit, UiSpritesAreRegisteredAndSliceable) {
    RegisterUiSprites();
    for (const std::string& name : UiSpriteNames()) {
        const Sprite* s = SpriteLibrary::Find(name);
        ASSERT_NE(s, nullptr) << name;
        int w = s->texture->width(), h = s->texture->height();
        // The two borders across the width may meet but not overlap, or the fixed edges of a
        // sliced sprite would claim the same texels. The next check does the same for the height.
        EXPECT_LE(s->border.x + s->border.z, w) << name;
        EXPECT_LE(s->border.y + s->border.w, h) << name;
    }
    // Icons and rounded shapes have clear corners and a solid inside.
    for (const char* name :
         {sprites::kButton, sprites::kPanel, sprites::kCircle, sprites::kStar, sprites::kCoin}) {
        const Sprite* s = SpriteLibrary::Find(name);
        EXPECT_LT(s->texture->GetPixel32(0, 0).a, 10) << name;
        EXPECT_GT(s->texture->GetPixel32(s->texture->width() / 2, s->texture->height() / 2).a, 240) << name;
    }
    // The button needs a real border, so that stretching it to a label's width leaves its rounded
    // ends undistorted.
    EXPECT_GT(SpriteLibrary::Find(sprites::kButton)->border.x, 0.0f);
}

TEST(ArtKit, SkiesSetTheLightThatSuitsThem) {
    World world;
    // Both sizes are asserted first because the loop indexes the two lists side by side from 0 to
    // 2.
    ASSERT_EQ(DaySkies().size(), 3u);
    ASSERT_EQ(NightSkies().size(), 3u);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    for (size_t i = 0; i < 3; ++i) {
        auto day = DaySkies()[i], night = NightSkies()[i];
        EXPECT_EQ(day->shader(), Shader::Skybox());
        EXPECT_GT(night->GetFloat("_Stars"), 0.0f);
        EXPECT_EQ(day->GetFloat("_Stars"), 0.0f);
        EXPECT_LT(night->GetColor("_TopColor").maxColorComponent(),
                  day->GetColor("_TopColor").maxColorComponent());
        ApplySky(day, sun);
        // Kept in a local, because applying the night sky below overwrites the same light.
        float dayIntensity = sun->intensity;
        EXPECT_EQ(RenderSettings::skybox(), day);
        EXPECT_EQ(RenderSettings::fogColor(), day->GetColor("_HorizonColor"));
        ApplySky(night, sun);
        EXPECT_LT(sun->intensity, dayIntensity);
        // The settings hold the night sky's ambient light by now, so it is compared with the value
        // in the day material.
        EXPECT_LT(RenderSettings::ambientLight().maxColorComponent(),
                  day->GetColor("_AmbientSky").maxColorComponent());
        // A downward part of 0.4 puts the beam at least about 24 degrees below the horizon.
        EXPECT_LT(sun->transform()->forward().y, -0.4f) << "the light shines down";
    }
    // The settings are global and would otherwise carry this test's last sky into later tests.
    RenderSettings::Reset();
}

namespace {

// Texels of a board close to a colour (each channel within tolerance).
int TexelsNear(const Texture2D& t, const Color& c, float tolerance) {
    int n = 0;
    for (const Color32& p : t.pixels()) {
        Color q(p);
        if (std::fabs(q.r - c.r) < tolerance && std::fabs(q.g - c.g) < tolerance &&
            std::fabs(q.b - c.b) < tolerance)
            ++n;
    }
    return n;
}

}  // namespace

TEST(ArtKit, BoardsCarryLetteredBrandArtPaintedOnce) {
    ASSERT_GE(BillboardCount(), 4) << "our logotype and a few sponsors";
    std::set<std::string> looks;  // each board's texels as bytes
    for (int i = 0; i < BillboardCount(); ++i) {
        SCOPED_TRACE(i);
        auto board = BillboardTexture(i);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(BillboardTexture(i), board) << "painted once and cached";
        EXPECT_EQ(BillboardTexture(i + BillboardCount()), board) << "brands wrap";
        // Lettering blends over the background, so a board has many in-between shades, not a flat field.
        std::set<uint32_t> shades;
        // Packs the three channels into one number so that the set counts distinct colours: 255,
        // 128, 0 becomes 0xFF8000. Alpha is left out.
        for (const Color32& p : board->pixels()) shades.insert(p.r << 16 | p.g << 8 | p.b);
        EXPECT_GT(shades.size(), 40u) << "the board is lettered";
        const std::vector<Color32>& px = board->pixels();
        // The raw bytes serve as a key for the whole picture, so two boards with equal texels
        // would fall into one entry and leave the set smaller than the number of boards.
        looks.insert(std::string(reinterpret_cast<const char*>(px.data()), px.size() * sizeof(Color32)));
        // Long names are shrunk to fit: the ends of the board, inside its frame, stay plain.
        Color plain = board->GetPixel(10, board->height() / 2);
        // Looks down four columns, 8 and 12 texels in from the left and the same from the right,
        // skipping the top and bottom 8 rows. Each texel must match the plain one taken at column
        // 10, with the red and green differences adding up to less than 0.02.
        for (int y = 8; y < board->height() - 8; ++y)
            for (int x : {8, 12, board->width() - 13, board->width() - 9})
                ASSERT_LT(std::fabs(board->GetPixel(x, y).r - plain.r) +
                              std::fabs(board->GetPixel(x, y).g - plain.g),
                          0.02f)
                    << "lettering reaches the edge at " << x << "," << y;
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(BillboardCount())) << "every brand has its own board";
    // Our own board: white KORVANE lettering over the orange stripe.
    auto korvane = BillboardTexture(0);
    // More than 1000 matching texels means a broad painted area, not a few blended edge texels
    // that happen to be close.
    EXPECT_GT(TexelsNear(*korvane, Color(1.0f, 0.45f, 0.05f), 0.05f), 1000) << "the orange stripe";
    EXPECT_GT(TexelsNear(*korvane, Color(0.97f, 0.97f, 0.97f), 0.05f), 1000) << "the white logotype";
}
