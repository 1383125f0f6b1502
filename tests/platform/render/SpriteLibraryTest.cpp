// The sprite library: sprites registered with their painting are painted on the first look-up,
// once, and aliases share the painting.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/SpriteLibrary.h"

using namespace kv;

namespace {

// Checks when the sprite library runs a painting function and what its queries answer before and
// after. The library is reached through static calls, so its entries would outlive a test; the
// fixture clears it on both sides of each one. Most tests register a painting built by Counted,
// look it up with Find, and read a counter to prove how often the painting ran. The counter is
// shared between the test and the stored painting, because the painting runs later than its
// registration and, in one test, on a worker thread.
class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { SpriteLibrary::Clear(); }
    void TearDown() override { SpriteLibrary::Clear(); }

    // A painting that counts its calls and makes a w x h texture of one grey.
    SpritePainting Counted(int w, int h, uint8_t grey, std::shared_ptr<std::atomic<int>> calls) {
        // Captures by value, so the painting owns its size, its grey and a share of the counter,
        // and can run after Counted has returned.
        return [=] {
            ++*calls;
            auto t = std::make_shared<Texture2D>(w, h, false);
            for (auto& px : t->mutablePixels()) px = Color32(grey, grey, grey, 255);
            t->Apply();
            return t;
        };
    }
    static std::shared_ptr<std::atomic<int>> Counter() { return std::make_shared<std::atomic<int>>(0); }
};

TEST_F(SpriteLibraryTest, PaintsOnTheFirstLookUpOnly) {
    auto calls = Counter();
    // Width and height differ so that swapping them would show below. The border and the 2 pixels
    // per unit are given here, before any texture exists, and must still be on the sprite once it
    // is painted.
    SpriteLibrary::RegisterPainted("dot", Counted(4, 2, 200, calls), Vector4(1, 0, 1, 0), 2.0f);
    // Asking about it paints nothing.
    EXPECT_TRUE(SpriteLibrary::Contains("dot"));
    EXPECT_FALSE(SpriteLibrary::IsPainted("dot"));
    EXPECT_EQ(SpriteLibrary::Names(), std::vector<std::string>{"dot"});
    EXPECT_TRUE(SpriteLibrary::PaintedNames().empty());
    // By now Contains, IsPainted, Names and PaintedNames have all been asked, and none of them may
    // run the painting.
    EXPECT_EQ(*calls, 0);

    const Sprite* s = SpriteLibrary::Find("dot");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(s->name, "dot");
    EXPECT_EQ(s->texture->width(), 4);
    EXPECT_EQ(s->texture->height(), 2);
    // The last column and row of the 4x2 texture, so the fill is checked at its far corner.
    EXPECT_EQ(s->texture->GetPixel32(3, 1).r, 200);
    EXPECT_EQ(s->border, Vector4(1, 0, 1, 0));
    EXPECT_EQ(s->pixelsPerUnit, 2.0f);
    EXPECT_TRUE(SpriteLibrary::IsPainted("dot"));
    EXPECT_EQ(SpriteLibrary::PaintedNames(), std::vector<std::string>{"dot"});

    const Sprite* again = SpriteLibrary::Find("dot");
    // The same address comes back, not an equal copy, so a second look-up leaves a pointer from
    // the first one usable.
    EXPECT_EQ(again, s);
    EXPECT_EQ(again->texture, s->texture);
    EXPECT_EQ(*calls, 1) << "painted once";
}

TEST_F(SpriteLibraryTest, KnowsWhatIsPaintedWithoutPainting) {
    auto calls = Counter();
    SpriteLibrary::Register("given", std::make_shared<Texture2D>(2, 2, false));
    SpriteLibrary::RegisterPainted("later", Counted(2, 2, 10, calls));
    // A null painting and a null texture are both accepted without an entry that counts: the table
    // below expects the same answers for them as for a name never registered.
    SpriteLibrary::RegisterPainted("nothing", nullptr);
    SpriteLibrary::Register("empty", nullptr);
    struct Case {
        const char* name;
        bool contains, painted;
    };
    // The two answers differ only for "later": its painting is known but has not run. "given" is
    // painted from the start because its texture was handed over ready-made.
    for (const Case& c :
         {Case{"given", true, true}, Case{"later", true, false}, Case{"nothing", false, false},
          Case{"empty", false, false}, Case{"unknown", false, false}}) {
        EXPECT_EQ(SpriteLibrary::Contains(c.name), c.contains) << c.name;
        EXPECT_EQ(SpriteLibrary::IsPainted(c.name), c.painted) << c.name;
    }
    EXPECT_EQ(SpriteLibrary::PaintedNames(), std::vector<std::string>{"given"});
    // Checked after the whole table, so it covers each query made there. The Find calls that
    // follow leave "later" alone.
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(SpriteLibrary::Find("unknown"), nullptr);
    EXPECT_EQ(SpriteLibrary::Find("nothing"), nullptr);
}

TEST_F(SpriteLibraryTest, APaintingThatMakesNothingIsTriedOnce) {
    int calls = 0;
    // A plain int captured by reference is enough here, since each look-up happens on this thread
    // and inside this test body.
    SpriteLibrary::RegisterPainted("broken", [&calls] {
        ++calls;
        return std::shared_ptr<Texture2D>();
    });
    EXPECT_TRUE(SpriteLibrary::Contains("broken")) << "not known to fail before it is tried";
    // The first of the three look-ups runs the painting and gets nothing; the other two must
    // return null from the remembered failure.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(SpriteLibrary::Find("broken"), nullptr);
    EXPECT_EQ(calls, 1) << "the renderer's look-up each frame does not paint again";
    // The failed attempt turns Contains from true to false, so its answer before the first look-up
    // is only a promise to try.
    EXPECT_FALSE(SpriteLibrary::Contains("broken"));
    EXPECT_FALSE(SpriteLibrary::IsPainted("broken"));
}

TEST_F(SpriteLibraryTest, AnAliasSharesThePaintingWhicheverIsLookedUpFirst) {
    // Either name may be the one that triggers the painting, so both orders are run. Clear and a
    // new counter start each round with an unpainted panel.
    for (bool aliasFirst : {true, false}) {
        SpriteLibrary::Clear();
        auto calls = Counter();
        SpriteLibrary::RegisterPainted("panel", Counted(8, 8, 90, calls), Vector4(3, 3, 3, 3), 2.0f);
        ASSERT_TRUE(SpriteLibrary::RegisterAlias("panel_rounded", "panel"));
        EXPECT_FALSE(SpriteLibrary::IsPainted("panel_rounded"));
        const Sprite* first = SpriteLibrary::Find(aliasFirst ? "panel_rounded" : "panel");
        ASSERT_NE(first, nullptr);
        // One look-up through either name marks both as painted.
        EXPECT_TRUE(SpriteLibrary::IsPainted("panel")) << aliasFirst;
        EXPECT_TRUE(SpriteLibrary::IsPainted("panel_rounded")) << aliasFirst;
        const Sprite* second = SpriteLibrary::Find(aliasFirst ? "panel" : "panel_rounded");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->texture, second->texture) << aliasFirst;
        EXPECT_EQ(*calls, 1) << aliasFirst;
        // The alias is a sprite with a name of its own, while its border and pixels per unit come
        // from the target's registration.
        const Sprite* alias = SpriteLibrary::Find("panel_rounded");
        EXPECT_EQ(alias->name, "panel_rounded");
        EXPECT_EQ(alias->border, Vector4(3, 3, 3, 3));
        EXPECT_EQ(alias->pixelsPerUnit, 2.0f);
    }
    // An alias of an unregistered name is refused and leaves no entry behind.
    EXPECT_FALSE(SpriteLibrary::RegisterAlias("ghost_rounded", "ghost"));
    EXPECT_FALSE(SpriteLibrary::Contains("ghost_rounded"));
}

TEST_F(SpriteLibraryTest, RegisteringAgainReplacesAnUnpaintedSprite) {
    auto before = Counter(), after = Counter();
    SpriteLibrary::RegisterPainted("icon", Counted(2, 2, 1, before));
    // The same name again before any look-up: the earlier painting is dropped without ever
    // running. Grey 2 instead of 1, and the two separate counters, show which one was used.
    SpriteLibrary::RegisterPainted("icon", Counted(2, 2, 2, after));
    ASSERT_NE(SpriteLibrary::Find("icon"), nullptr);
    EXPECT_EQ(SpriteLibrary::Find("icon")->texture->GetPixel32(0, 0).r, 2);
    EXPECT_EQ(*before, 0);
    EXPECT_EQ(*after, 1);
    // A painted sprite replaced by a given texture, and cleared.
    auto given = std::make_shared<Texture2D>(1, 1, false);
    // Now the entry is already painted. Find must hand out the given texture itself, which the
    // pointer comparison proves.
    SpriteLibrary::Register("icon", given);
    EXPECT_EQ(SpriteLibrary::Find("icon")->texture, given);
    SpriteLibrary::Clear();
    EXPECT_EQ(SpriteLibrary::Find("icon"), nullptr);
    EXPECT_TRUE(SpriteLibrary::Names().empty());
}

TEST_F(SpriteLibraryTest, LookUpsFromSeveralThreadsPaintOnce) {
    auto calls = Counter();
    SpriteLibrary::RegisterPainted("shared", Counted(16, 16, 77, calls));
    ASSERT_TRUE(SpriteLibrary::RegisterAlias("shared_alias", "shared"));
    constexpr int kThreads = 6;
    // The vector has its full size before any thread starts and each thread writes only its own
    // element, so no lock is needed.
    std::vector<const Texture2D*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &seen] {
            // Odd threads use the real name and even ones the alias, so three of each race for one
            // painting.
            const Sprite* s = SpriteLibrary::Find(i % 2 ? "shared" : "shared_alias");
            // A failed look-up leaves the slot null, which the checks after the join report.
            if (s) seen[static_cast<size_t>(i)] = s->texture.get();
            // The result is dropped on purpose: the call makes listing overlap with look-ups on
            // other threads.
            SpriteLibrary::PaintedNames();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(*calls, 1);
    // Without this, six null slots would be equal to each other and pass the comparison below.
    ASSERT_NE(seen[0], nullptr);
    for (const Texture2D* t : seen) EXPECT_EQ(t, seen[0]);
    EXPECT_EQ(seen[0]->GetPixel32(15, 15).r, 77);
}

}  // namespace
