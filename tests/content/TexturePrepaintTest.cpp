// The race kit painted on worker threads while a load runs: the same pixels as painting in place,
// each texture painted once however many threads ask, and a cache cleared only after the workers.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "content/Textures.h"

using namespace kv;
using namespace content;

namespace {

// The name labels a failure; the function pointer takes the captureless lambdas below, and each
// call of it goes through the texture cache again.
struct KitTexture {
    const char* name;
    std::shared_ptr<Texture2D> (*fetch)();
};

const KitTexture kKit[] = {
    {"asphalt", [] { return SurfaceTexture(Surface::Asphalt); }},
    {"kerb", [] { return SurfaceTexture(Surface::Kerb); }},
    {"grass", [] { return SurfaceTexture(Surface::Grass); }},
    {"sand", [] { return SurfaceTexture(Surface::Sand); }},
    {"armco", [] { return SurfaceTexture(Surface::Armco); }},
    {"tyre wall", [] { return SurfaceTexture(Surface::TyreWall); }},
    {"glass tower by night", [] { return FacadeTexture(0, true); }},
    {"beach hut", [] { return FacadeTexture(3, false); }},
    {"last billboard", [] { return BillboardTexture(BillboardCount() - 1); }},
};

// The cache is shared by the whole program, so it is emptied on both sides of a test: nothing
// painted earlier can pass for a prepainted texture, and nothing is left for the next test.
class TexturePrepaint : public ::testing::Test {
protected:
    void SetUp() override { ClearTextureCache(); }
    void TearDown() override { ClearTextureCache(); }
};

}  // namespace

TEST_F(TexturePrepaint, GivesThePixelsOfAPaintingInPlaceAndIsNotRepaintedByTheBuilder) {
    std::vector<std::vector<Color32>> inPlace;
    // The pixels are stored by value, so they outlast the clearing of the cache.
    for (const auto& k : kKit) inPlace.push_back(k.fetch()->pixels());
    // Without this the fetches below could return the textures just painted in place, and the
    // comparison would hold them against themselves.
    ClearTextureCache();

    PrepaintRaceKit();
    WaitForPrepaint();
    for (size_t i = 0; i < std::size(kKit); ++i) {
        SCOPED_TRACE(kKit[i].name);
        const std::shared_ptr<Texture2D> first = kKit[i].fetch();
        EXPECT_EQ(kKit[i].fetch(), first) << "the builder gets the prepainted texture";
        EXPECT_EQ(first->pixels(), inPlace[i]) << "painted off the main thread, pixel for pixel the same";
    }
}

TEST_F(TexturePrepaint, ThreadsAskingAtOnceShareOneTexture) {
    constexpr int kThreads = 8;
    PrepaintRaceKit();  // the workers race the askers too
    // The vector gets its full size before a thread starts, and each thread writes its own slot,
    // so no lock is needed and nothing is reallocated under them.
    std::vector<std::shared_ptr<Texture2D>> got(kThreads);
    std::vector<std::thread> askers;
    for (int t = 0; t < kThreads; ++t)
        askers.emplace_back([&got, t] { got[static_cast<size_t>(t)] = SurfaceTexture(Surface::Grass); });
    for (auto& a : askers) a.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // This stops the test on null, because eight null results would all equal each other and
        // pass the next check.
        ASSERT_NE(got[static_cast<size_t>(t)], nullptr);
        EXPECT_EQ(got[static_cast<size_t>(t)], got[0]);
    }
    EXPECT_EQ(SurfaceTexture(Surface::Grass), got[0]);
}

TEST_F(TexturePrepaint, ClearingWhilePaintingWaitsForTheWorkersAndPaintsAfresh) {
    PrepaintRaceKit();
    // Holding this pointer keeps the old texture alive past the clearing, so the new one cannot
    // reuse its address and the inequality below means a second object.
    const std::shared_ptr<Texture2D> before = SurfaceTexture(Surface::Sand);
    PrepaintRaceKit();  // a second load while the first prepaint may still run
    ClearTextureCache();
    const std::shared_ptr<Texture2D> after = SurfaceTexture(Surface::Sand);
    EXPECT_NE(after, before) << "forgotten, then painted again";
    EXPECT_EQ(after->pixels(), before->pixels());
}
