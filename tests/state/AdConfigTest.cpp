/*
 * Checks that the advertising configuration in force is the one last published and that it
 * vanishes with its carrier. Publish takes the carrying object first and the configuration second,
 * and Current gives the configuration only while the carrier lives. What is published is static,
 * so the fixture withdraws it after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Object.h"
#include "state/AdConfig.h"

namespace {

// A carrier like the boot scene's controller: an object that holds the configuration itself.
struct Carrier : kv::Object, AdConfig {};

class AdConfigTest : public ::testing::Test {
protected:
    void TearDown() override { AdConfig::Publish(nullptr, nullptr); }
};

}  // namespace

TEST_F(AdConfigTest, ReadsTheCarriersFieldsLiveUntilTheCarrierIsGone) {
    EXPECT_EQ(AdConfig::Current(), nullptr) << "nothing is published before a carrier";

    auto carrier = std::make_unique<Carrier>();
    carrier->adTime = 30;
    // The same object fills both roles, once as the kv::Object whose life is watched and once as
    // the AdConfig that is read.
    AdConfig::Publish(carrier.get(), carrier.get());
    ASSERT_NE(AdConfig::Current(), nullptr);
    carrier->adTime = 5;
    carrier->adMobInterstitialId = "unit-2";
    EXPECT_EQ(AdConfig::Current()->adTime, 5) << "read from the carrier, not copied";
    EXPECT_EQ(AdConfig::Current()->adMobInterstitialId, "unit-2");

    carrier.reset();
    EXPECT_EQ(AdConfig::Current(), nullptr) << "a destroyed carrier leaves no configuration behind";
}

TEST_F(AdConfigTest, ANewCarrierReplacesTheLastAndNullWithdrawsIt) {
    Carrier first, second;
    first.adMobBannerId = "first";
    second.adMobBannerId = "second";
    AdConfig::Publish(&first, &first);
    AdConfig::Publish(&second, &second);
    ASSERT_NE(AdConfig::Current(), nullptr);
    EXPECT_EQ(AdConfig::Current()->adMobBannerId, "second");

    // A configuration is still passed here; the null carrier alone is enough to withdraw it.
    AdConfig::Publish(nullptr, &first);
    EXPECT_EQ(AdConfig::Current(), nullptr) << "without a carrier nothing is in force";
}
