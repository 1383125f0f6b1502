/*
 * Checks when an interstitial request is accepted and what follows from it. The manager compares
 * the game clock with previousShowTime: an accepted request moves that time to now, even if
 * nothing can be shown, and a refused one leaves it alone. The tests place requests at chosen
 * times and read that field and the network's counters; the last one follows the reload after a
 * close.
 */
#include <gtest/gtest.h>

#include "ads/AdManagerSupport.h"

using kv::Time;

namespace {

class InterstitialRules : public kvtest::AdManagerTest {
protected:
    // One request: whether it was accepted (it then moves previousShowTime to now) and whether it
    // asked the network to show.
    void Request(float at, bool accepted, bool shows) {
        RunToGameTime(at);
        // Read after the clock has moved and just before the call, so any difference comes from
        // this request.
        const float before = Manager()->previousShowTime;
        const int showsBefore = Count(Kind::Interstitial).shows;
        AdsIAPBridge::ShowInterestitial();
        SCOPED_TRACE(testing::Message() << "request at " << Time::time() << " s");
        EXPECT_FLOAT_EQ(Manager()->previousShowTime, accepted ? Time::time() : before);
        EXPECT_EQ(Count(Kind::Interstitial).shows, showsBefore + (shows ? 1 : 0));
    }
};

TEST_F(InterstitialRules, TheIntervalRefusesEarlyRequestsOnTheGameClock) {
    Boot(30);
    // The stored time starts at 0, so the first interstitial waits out the interval too: 20 is
    // refused, 31 accepted.
    Request(20.0f, false, false);
    Request(31.0f, true, true);
    Frame();
    ASSERT_NE(Screen(), nullptr) << "the loaded interstitial is on the screen";
    CloseInterstitial();
    Request(41.0f, false, false);
    // 30.5 s after the accepted request. Had the refused one at 41 s moved the stored time, only
    // 20.5 s would have passed and this would fail.
    Request(61.5f, true, true);
}

TEST_F(InterstitialRules, WithNoIntervalOnlyOneRequestOfAFrameIsAccepted) {
    Boot(0);
    Step(0.6f);
    AdsIAPBridge::ShowInterestitial();
    // The clock stands still within a frame, so 0 s have passed, which is not more than the
    // interval of 0.
    AdsIAPBridge::ShowInterestitial();
    EXPECT_EQ(Count(Kind::Interstitial).shows, 1) << "the second request of the instant is refused";
    Frame();
    ASSERT_NE(Screen(), nullptr);
    CloseInterstitial();
    AdsIAPBridge::ShowInterestitial();
    // The replacement is not requested until 2 s after the close, so this counts the show call,
    // not a second advert on the screen.
    EXPECT_EQ(Count(Kind::Interstitial).shows, 2) << "the clock moved on: accepted again";
    EXPECT_FLOAT_EQ(Manager()->previousShowTime, Time::time());
}

class InterstitialWhileLoading : public kvtest::AdManagerTest {
protected:
    // Static because its result is passed to the base constructor, before this object exists.
    static kv::ads::SimulatedAdSettings SlowLoads() {
        auto s = kvtest::QuickSettings();
        // Keeps the first load running beyond the last request, at 8 s.
        s.loadLatencySeconds = 10.0;
        return s;
    }
    InterstitialWhileLoading() : AdManagerTest(SlowLoads()) {}
};

TEST_F(InterstitialWhileLoading, AnAcceptedRequestUsesTheIntervalUpEvenWhenNothingShows) {
    Boot(5);
    RunToGameTime(4.0f);
    AdsIAPBridge::ShowInterestitial();
    EXPECT_EQ(Manager()->previousShowTime, 0.0f) << "refused: untouched";

    RunToGameTime(6.0f);
    const float accepted = Time::time();
    AdsIAPBridge::ShowInterestitial();
    EXPECT_FLOAT_EQ(Manager()->previousShowTime, accepted);
    EXPECT_EQ(Count(Kind::Interstitial).shows, 0) << "still loading: not shown";
    EXPECT_EQ(Count(Kind::Interstitial).loads, 1) << "the running load is not doubled";

    RunToGameTime(8.0f);
    // Only 2 of the 5 s have passed since the request at 6 s, though the player saw nothing.
    AdsIAPBridge::ShowInterestitial();
    EXPECT_FLOAT_EQ(Manager()->previousShowTime, accepted);
}

TEST_F(InterstitialRules, AClosedInterstitialIsRequestedAgainTwoSecondsLater) {
    Boot(0);
    Step(0.6f);
    // Holding the old object keeps its address in use, so the comparison below cannot match by
    // chance.
    auto first = Manager()->interstitial;
    AdsIAPBridge::ShowInterestitial();
    CloseInterstitial();
    EXPECT_FALSE(Manager()->isInterstitialLoading);
    Step(1.9f);
    EXPECT_EQ(Count(Kind::Interstitial).loads, 1);
    Step(0.2f);
    EXPECT_EQ(Count(Kind::Interstitial).loads, 2);
    EXPECT_NE(Manager()->interstitial, first) << "a new object for every request";
    EXPECT_TRUE(Manager()->isInterstitialLoading);
}

}  // namespace
