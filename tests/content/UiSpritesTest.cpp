// The UI sprites are painted when first looked up; what a look-up paints is what painting the
// sprite on its own makes, whatever was looked up before.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/ThemePictures.h"
#include "content/UiSprites.h"
#include "platform/render/SpriteLibrary.h"

using namespace kv;
using namespace content;

namespace {

class UiSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteLibrary::Clear();
        RegisterUiSprites();
    }
    void TearDown() override {
        SpriteLibrary::Clear();
        RegisterUiSprites();  // the other tests of the program find them as the game leaves them
    }

    static void ExpectSameTexture(const Texture2D& lazy, const Texture2D& eager, const std::string& name) {
        EXPECT_EQ(lazy.width(), eager.width()) << name;
        EXPECT_EQ(lazy.height(), eager.height()) << name;
        EXPECT_EQ(lazy.name, eager.name) << name;
        EXPECT_EQ(lazy.wrapMode, eager.wrapMode) << name;
        EXPECT_EQ(lazy.filterMode, eager.filterMode) << name;
        EXPECT_EQ(lazy.mipmaps(), eager.mipmaps()) << name;
        EXPECT_TRUE(lazy.pixels() == eager.pixels()) << name << ": the texels differ";
    }
};

TEST_F(UiSpritesTest, RegisteringPaintsNothing) {
    std::vector<std::string> names = UiSpriteNames();
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        EXPECT_TRUE(SpriteLibrary::Contains(name)) << name;
        EXPECT_FALSE(SpriteLibrary::IsPainted(name)) << name;
    }
    EXPECT_TRUE(SpriteLibrary::PaintedNames().empty());
    // Registering again, as the game's set-up does for the pictures, still paints nothing.
    RegisterThemePictures();
    RegisterUiSprites();
    EXPECT_TRUE(SpriteLibrary::PaintedNames().empty());
}

TEST_F(UiSpritesTest, ALookUpPaintsWhatEagerPaintingMakesInAnyOrder) {
    std::vector<std::string> names = UiSpriteNames();
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "every name once";

    // Painted up front, one after another in the listed order.
    std::map<std::string, std::shared_ptr<Texture2D>> eager;
    for (const std::string& name : names) {
        eager[name] = PaintUiSprite(name);
        ASSERT_NE(eager[name], nullptr) << name;
    }
    // Looked up backwards, so every sprite is painted after the ones that follow it in the list
    // (aliases before their originals, the pictures first).
    std::reverse(names.begin(), names.end());
    for (const std::string& name : names) {
        const Sprite* s = SpriteLibrary::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name, name);
        ExpectSameTexture(*s->texture, *eager[name], name);
        EXPECT_LE(s->border.x + s->border.z, s->texture->width()) << name;
        EXPECT_LE(s->border.y + s->border.w, s->texture->height()) << name;
    }
    // Painting again makes the same texels: no painting leaves anything behind for the next.
    for (const char* name : {sprites::kLevelCity, sprites::kLevelStadium, sprites::kCoin})
        ExpectSameTexture(*PaintUiSprite(name), *eager[name], name);
}

TEST_F(UiSpritesTest, AliasesShowTheirOriginalsTexture) {
    struct Case {
        const char* alias;
        const char* original;
    };
    for (const Case& c :
         {Case{sprites::kPanelRounded, sprites::kPanel}, Case{sprites::kButtonRounded, sprites::kButton},
          Case{sprites::kBarRounded, sprites::kBar}}) {
        const Sprite* alias = SpriteLibrary::Find(c.alias);
        ASSERT_NE(alias, nullptr) << c.alias;
        EXPECT_TRUE(SpriteLibrary::IsPainted(c.original)) << "painted once for both: " << c.alias;
        const Sprite* original = SpriteLibrary::Find(c.original);
        ASSERT_NE(original, nullptr) << c.original;
        EXPECT_EQ(alias->texture, original->texture) << c.alias;
        EXPECT_EQ(alias->border, original->border) << c.alias;
        EXPECT_GT(alias->border.x, 0.0f) << c.alias << " slices";
    }
}

TEST_F(UiSpritesTest, OnlyTheSpritesLookedUpArePainted) {
    ASSERT_NE(SpriteLibrary::Find(sprites::kCoin), nullptr);
    ASSERT_NE(SpriteLibrary::Find(sprites::kBackdrop), nullptr);
    EXPECT_EQ(SpriteLibrary::PaintedNames(), (std::vector<std::string>{sprites::kBackdrop, sprites::kCoin}));
    EXPECT_EQ(PaintUiSprite("no_such_sprite"), nullptr);
    EXPECT_EQ(PaintThemePicture(sprites::kCoin), nullptr) << "not a picture";
}

}  // namespace
