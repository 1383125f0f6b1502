/*
 * Checks how the type stored in AdsIAPBridge::rewardType decides where a watched video's reward
 * goes. No reward target exists in these worlds, so the manager's log lines are the evidence. A
 * capture must therefore be opened before the event it is meant to record.
 */
#include <gtest/gtest.h>

#include "ads/AdManagerSupport.h"
#include "platform/core/Log.h"

namespace {

class RewardRouting : public kvtest::AdManagerTest {
protected:
    void Watch() {
        Frame();
        ASSERT_NE(Screen(), nullptr);
        Step(5.1f);
        ASSERT_TRUE(Click("CloseTestRewardedVideo"));
        Frame();
    }
};

TEST_F(RewardRouting, AWatchedVideoPaysWhatTheLastOfferRecorded) {
    Boot(0);
    Frame();
    AdsIAPBridge::ShowRewardVideo(3);  // a coin offer made while the video still loads, then abandoned
    // The first press came during the load and stored its type without showing anything; by now
    // the video is ready.
    Step(0.6f);
    kv::Log::Capture log;
    AdsIAPBridge::ShowRewardVideo(1);  // the double-reward button
    Watch();
    EXPECT_EQ(log.Count(kv::LogLevel::Info, "watched video"), 1);
    EXPECT_TRUE(log.Contains("reward type 1")) << "the double button stored its type last";
    // With no race HUD live nothing is paid out, so the type stays.
    EXPECT_EQ(AdsIAPBridge::rewardType, 1) << "the type is not cleared by the payment";
}

TEST_F(RewardRouting, EachTypeGoesToItsTargetAndWithoutOneNothingIsPaid) {
    struct Case {
        int type;
        const char* logged;
    };
    const Case cases[] = {{1, "no live race HUD"},
                          {2, "no live VideoController"},
                          {3, "no live VideoController"},
                          {7, "pays nothing"}};
    Boot(0);
    Frame();
    for (const Case& c : cases) {
        // A new capture for each case: types 2 and 3 log the same text, and a shared one would let
        // the line of type 2 satisfy type 3.
        kv::Log::Capture log;
        AdsIAPBridge::rewardType = c.type;
        AdsIAPBridge::CallBackVideoWatched();
        EXPECT_TRUE(log.Contains(c.logged)) << "type " << c.type;
    }
}

TEST_F(RewardRouting, AVideoClosedEarlyPaysNothing) {
    Boot(0);
    Step(0.6f);
    kv::Log::Capture log;
    AdsIAPBridge::ShowRewardVideo(1);
    Frame();
    Step(1.0f);
    ASSERT_TRUE(Click("CloseTestRewardedVideo"));
    // Leaves time for the close to arrive, so that the missing log line means something.
    Step(0.5f);
    EXPECT_EQ(log.Count(kv::LogLevel::Info, "watched video"), 0);
}

}  // namespace
