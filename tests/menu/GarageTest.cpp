// The garage: the arrows and their 1 s block, the turntable heights, the stat bars, the rider
// texture, buying a bike and the one-time share reward.
#include "menu/MenuRig.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Plays through the garage against the game clock and checks the shown bike, its stats, its
// purchase and the share reward. OpenGarage stores the selected bike, builds the menu and puts it
// straight into the garage state. An arrow changes the index at once, but the heights, the rider
// texture and the end of the block follow over the next seconds, so the lengths passed to Run
// matter and add up within a test. Purchases and rewards are checked both in the menu's bikes and
// in the store.
class Garage : public menutest::MenuRig {
protected:
    void OpenGarage(int bike = 0) {
        PlayerPrefs::SetInt(Keys::kSelectedVehicle, bike);
        Build([](MenuManager& m) { m.fadeOnStart = false; });
        Frames(1);
        menu->state = State::VehicleSelect;
        // The state was set by hand, so the labels and buttons have to be refreshed by hand too.
        menu->UpdateUI();
    }
    // About -0.74 is a bike raised on the turntable, -15 one that is sunk.
    float Height(int bike) { return Bike(bike)->transform()->localPosition().y; }
};

TEST_F(Garage, ArrowsWrapAndASecondPressWithinASecondIsIgnored) {
    struct Case {
        int from;
        bool next;
        int to;
    };
    // Both ends of the 18 bikes, where the index wraps, and a step each way from the middle.
    for (const Case& c : {Case{17, true, 0}, Case{0, false, 17}, Case{5, true, 6}, Case{5, false, 4}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        FreshInstall();
        OpenGarage(c.from);
        Run(2.0f);
        c.next ? menu->NextArrow() : menu->PreviousArrow();
        EXPECT_EQ(menu->vehicleIndex, c.to);
        EXPECT_FALSE(menu->ObjClik);
        EXPECT_FALSE((c.next ? menu->VnextArrow : menu->VprevArrow)->interactable()) << "the pressed arrow";
        EXPECT_TRUE((c.next ? menu->VprevArrow : menu->VnextArrow)->interactable());
        EXPECT_FALSE(Active(menu->HandImage));
        Run(0.9f);
        // 0.9 s after the first press, so the index must not move again.
        c.next ? menu->NextArrow() : menu->PreviousArrow();  // inside the block: sound only
        EXPECT_EQ(menu->vehicleIndex, c.to);
        // Now 1.05 s after the first press. The ignored press must not have restarted the block,
        // or it would last until 1.9 s.
        Run(0.15f);
        EXPECT_TRUE(menu->ObjClik);
        EXPECT_TRUE(menu->VnextArrow->interactable() && menu->VprevArrow->interactable());
        Run(1.5f);
        EXPECT_FLOAT_EQ(Height(c.to), -0.7399999f) << "the new bike rose after its 1 s delay";
        EXPECT_FLOAT_EQ(Height(c.from), -15.0f) << "the old one sank and stays down";
        EXPECT_TRUE(Bike(c.from)->activeSelf()) << "bikes shown earlier are not hidden";
    }
}

TEST_F(Garage, OutsideTheGarageAnArrowOnlyPlaysItsSound) {
    OpenGarage(3);
    for (State s : {State::Main, State::TrackSelect, State::Customize}) {
        menu->state = s;
        menu->NextArrow();
        menu->PreviousArrow();
        EXPECT_EQ(menu->vehicleIndex, 3);
        // Still true, so a press outside the garage does not start the 1 s block either.
        EXPECT_TRUE(menu->ObjClik);
    }
}

TEST_F(Garage, TheNewBikeRisesAfterTheOldOneSankAndTheRiderFollowsASecondLater) {
    OpenGarage(0);
    Run(2.5f);
    menu->NextArrow();
    // The checks fall at 0.55 s, 1.05 s and 2.15 s after the press, each just past the step it
    // looks for.
    Run(0.55f);
    EXPECT_FLOAT_EQ(Height(0), -15.0f) << "sunk in 0.5 s";
    EXPECT_FLOAT_EQ(Height(1), -15.0f) << "the new bike waits for its delay";
    EXPECT_NE(rider->mainTexture(), menu->PersonMaterial()[1]);
    Run(0.5f);
    EXPECT_EQ(rider->mainTexture(), menu->PersonMaterial()[1]) << "makedelay 1 s after the change";
    Run(1.1f);
    EXPECT_FLOAT_EQ(Height(1), -0.7399999f);
}

TEST_F(Garage, StatBarsApproachTheShownBike) {
    OpenGarage(10);  // speed 0.5, acceleration 0.5, handling 0.5, braking 0.25
    menu->speed->SetFillAmount(0);
    // One frame of 1/60 s starting from 0: 0.5 * 3 / 60 = 0.025.
    Frames(1);
    EXPECT_NEAR(menu->speed->fillAmount(), 0.5f * 3.0f / 60.0f, 1e-5f) << "fill += (target - fill) * dt * 3";
    Run(5.0f);
    EXPECT_NEAR(menu->speed->fillAmount(), 0.5f, 1e-3f);
    EXPECT_NEAR(menu->braking->fillAmount(), 0.25f, 1e-3f);
    menu->handling->SetFillAmount(0.1f);
    // A frame of 1/3 s at triple speed gives a step of 1 s, so the factor would be 3 and the bar
    // would overshoot: 0.1 + 0.4 * 3 = 1.3. Limited to 1, it lands on 0.5.
    kv::Time::SetTimeScale(3.0f);
    world->Frame(1.0f / 3.0f);  // a second of game time: t is limited to 1
    // The time scale is global, so it is set back before it can speed up later frames.
    kv::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(menu->handling->fillAmount(), 0.5f, 1e-6f);
}

TEST_F(Garage, BuyingABikeWithExactlyItsPrice) {
    OpenGarage(3);  // costs 3000
    PlayerData::currency = 3000;
    EXPECT_EQ(Label(menu->itemPrice), "$ 3,000");
    EXPECT_TRUE(menu->locked->enabled());
    EXPECT_TRUE(menu->buyVehicleButton->gameObject()->activeSelf());
    EXPECT_FALSE(menu->customizeButton->gameObject()->activeSelf());
    // Written after the menu was built, so the snapshot below only has a 1 for bike 2 if the
    // purchase reads the store again.
    PlayerPrefs::SetInt("Sportbike_2", 1);  // owned, for the snapshot
    menu->Buy();
    EXPECT_EQ(PlayerData::currency, 0);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kCurrency, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Sportbike_4"), 1);
    EXPECT_TRUE(menu->menuVehicles()[3].unlocked);
    EXPECT_FALSE(Active(menu->promptPanel)) << "the purchase completes in the same step";
    EXPECT_EQ(Label(menu->promptTitle), "CONFIRM ACTION");
    EXPECT_EQ(Label(menu->itemPrice), "");
    EXPECT_FALSE(menu->locked->enabled());
    EXPECT_FALSE(menu->buyVehicleButton->gameObject()->activeSelf());
    EXPECT_TRUE(menu->customizeButton->gameObject()->activeSelf());
    for (int i = 1; i <= 12; ++i) {
        // Bike 1 is free, bike 2 was seeded above and bike 4 was just bought; the others must hold
        // a written 0, not be absent.
        const int expected = (i == 1 || i == 2 || i == 4) ? 1 : 0;
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::OrginalunlockedSportbike(i), -1), expected) << i;
    }
}

TEST_F(Garage, TooLittleCurrencyChangesNothingAndShowsNothing) {
    OpenGarage(3);
    // One short of the price. Unlike the customise screen, the garage opens no prompt about it.
    PlayerData::currency = 2999;
    menu->Buy();
    EXPECT_EQ(PlayerData::currency, 2999);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sportbike_4"));
    EXPECT_FALSE(Active(menu->promptPanel));
    EXPECT_EQ(Label(menu->promptTitle), "");
}

TEST_F(Garage, OwnershipIsExactlyOneInTheStore) {
    PlayerPrefs::SetInt("Sportbike_6", 2);
    PlayerPrefs::SetInt("Sportbike_7", 1);
    OpenGarage(5);
    EXPECT_FALSE(menu->menuVehicles()[5].unlocked) << "2 is not owned";
    EXPECT_TRUE(menu->menuVehicles()[6].unlocked);
    EXPECT_EQ(PlayerPrefs::GetInt("Sportbike_1"), 1) << "the free bikes are written as owned";
    EXPECT_TRUE(menu->locked->enabled());
}

TEST_F(Garage, ShareRewardOncePerInstallation) {
    OpenGarage(0);
    menu->SharetoUnlock(8);
    Run(4.0f);
    menu->SharetoUnlock(9);  // still pending: only redirects the payment
    // 5.2 s after the first share but only 1.2 s after the second, so the wait runs from the first
    // call while the payment goes to the bike named last.
    Run(1.2f);
    EXPECT_FALSE(menu->menuVehicles()[8].unlocked);
    EXPECT_TRUE(menu->menuVehicles()[9].unlocked);
    EXPECT_EQ(PlayerPrefs::GetInt("Sportbike_10"), 1);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kShared), "true");
    menu->SharetoUnlock(12);
    // Longer than the wait that paid out above, so a second reward would have shown by now.
    Run(6.0f);
    EXPECT_FALSE(menu->menuVehicles()[12].unlocked) << "a second share grants nothing";
    EXPECT_FALSE(Active(menu->shareUnlockBtn->gameObject())) << "not offered in the garage";
}

TEST_F(Garage, LeavingTheMenuWithinTheWaitStillPaysTheShareReward) {
    OpenGarage(0);
    menu->SharetoUnlock(11);
    Run(2.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kShared));
    // The pending reward has to be paid while the menu is torn down, as its wait has run for only
    // 2 s and cannot finish afterwards.
    Fresh();  // the menu scene goes away
    EXPECT_EQ(PlayerPrefs::GetInt("Sportbike_12"), 1);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kShared), "true");
    // A new menu reads ownership back from the store, which shows the reward outlived the old one.
    Build();
    Frames(1);
    EXPECT_TRUE(menu->menuVehicles()[11].unlocked);
}

}  // namespace
