// Customisation: previews and their totals, paying, applying for free, reverting, and restoring
// every bike's choice at the next start.
#include "menu/MenuRig.h"
#include "platform/core/Log.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Drives the customise screen from opening it to leaving it, and compares preview textures,
// prices, currency and stored choices. OpenCustomize seeds the store, builds the menu and enters
// the screen by way of the garage state; a test then selects items and ends by paying, applying,
// cancelling or going back. Items are selected by id, while the stored current choice is the
// item's index in its list. Bikes count from 0 in the menu and from 1 in store names, so bike 4 is
// Sportbike_5.
class Customize : public menutest::MenuRig {
protected:
    // The customise screen of bike `bike`, which the store says is owned.
    void OpenCustomize(int bike = 4) {
        // The store is filled before Build, because the menu takes the selected bike and its
        // ownership from there when it starts.
        PlayerPrefs::SetInt(Keys::kSelectedVehicle, bike);
        PlayerPrefs::SetInt("Sportbike_" + std::to_string(bike + 1), 1);
        Build([](MenuManager& m) { m.fadeOnStart = false; });
        Frames(1);
        menu->state = State::VehicleSelect;
        menu->Customize();
    }
    MenuVehicle& Shown() { return *menu->ShownVehicle(); }
    // Names read as item id, then bike index: "color3-4" is colour 3 on bike 4, and "stockBody4"
    // is that bike's look before any choice.
    std::string BodyTex() { return Shown().vehicleBody->mainTexture()->name; }
    std::string RimTex() { return Shown().VehicleRims->mainTexture()->name; }
    bool Visible(const kv::Ref<kv::Button>& b) { return b->gameObject()->activeSelf(); }
};

TEST_F(Customize, PricedColourAndRimAddUpAndPayingAppliesBoth) {
    OpenCustomize(4);
    EXPECT_EQ(menu->state, State::Customize);
    EXPECT_EQ(Label(menu->menuState), "CUSTOMIZE");
    EXPECT_EQ(Label(menu->bodyColors()[1].priceText), "500");
    EXPECT_EQ(Label(menu->bodyColors()[0].priceText), "Free") << "never bought and free: says so, not \"0\"";
    // 3 is an id, not a position: that colour is the entry at index 1, priced 500. Rim 2 adds 300,
    // which makes the 800 below.
    menu->SelectColor(3);
    menu->SelectRim(2);
    EXPECT_EQ(BodyTex(), "color3-4") << "the preview shows on the turntable";
    EXPECT_EQ(RimTex(), "rim2-4");
    EXPECT_EQ(menu->incartCr, 800);
    EXPECT_EQ(Label(menu->itemPrice), "$ 800");
    EXPECT_TRUE(Visible(menu->buy));
    EXPECT_FALSE(Visible(menu->apply));

    PlayerData::currency = 1000;
    menu->Buy();
    EXPECT_TRUE(Active(menu->promptPanel)) << "the purchase waits for the player";
    EXPECT_EQ(Label(menu->promptTitle), "CONFIRM ACTION");
    EXPECT_EQ(Label(menu->promptText), "Do you really want to make this purchase?");
    EXPECT_TRUE(Visible(menu->cancel));
    // Runs the handler that Buy put on the button. Only now is anything charged: 1000 - 800 = 200.
    menu->accept->onClick.Invoke();
    EXPECT_EQ(PlayerData::currency, 200);
    // Ownership is stored under the item's id and the current choice as its index, so colour 3
    // gives BodyColor3 = 1 but CurrentBodyColor = 1 for index 1.
    EXPECT_EQ(PlayerPrefs::GetInt("BodyColor3Sportbike_5"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("VehicleRim2Sportbike_5"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentBodyColorSportbike_5", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentRimSportbike_5", -1), 1);
    EXPECT_EQ(menu->state, State::VehicleSelect) << "back to the garage";
    EXPECT_FALSE(Active(menu->promptPanel));
    EXPECT_EQ(BodyTex(), "color3-4") << "the paid choice stays";
    EXPECT_EQ(RimTex(), "rim2-4");
    EXPECT_FALSE(PlayerPrefs::HasKey("BodyColor3Sportbike_6")) << "owned for this bike only";
}

TEST_F(Customize, AnOwnedColourCostsNothingAndIsAppliedForFree) {
    PlayerPrefs::SetInt("BodyColor7Sportbike_5", 1);
    OpenCustomize(4);
    EXPECT_EQ(Label(menu->bodyColors()[2].priceText), "Owned");
    menu->SelectColor(3);  // priced
    // A second colour replaces the first one's price instead of adding to it, so the cart falls
    // from 500 to 0 and the button changes from buy to apply.
    menu->SelectColor(7);  // owned: the colour price becomes 0
    EXPECT_EQ(menu->bodyColPrice, 0);
    EXPECT_EQ(menu->incartCr, 0);
    EXPECT_TRUE(Visible(menu->apply));
    EXPECT_FALSE(Visible(menu->buy));
    // Less than the 500 of the colour previewed first, so a leftover price could not be paid
    // unnoticed.
    PlayerData::currency = 50;
    menu->ApplyCustomizationChanges();
    EXPECT_EQ(PlayerData::currency, 50);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentBodyColorSportbike_5", -1), 2);
    EXPECT_EQ(menu->state, State::VehicleSelect);
    EXPECT_EQ(BodyTex(), "color7-4");
}

TEST_F(Customize, BackAndCancelRevertThePreview) {
    OpenCustomize(4);
    menu->SelectColor(3);
    menu->SelectRim(2);
    PlayerData::currency = 5000;
    menu->Buy();
    menu->cancel->onClick.Invoke();
    EXPECT_EQ(menu->state, State::Customize) << "cancel keeps the screen open";
    EXPECT_EQ(BodyTex(), "stockBody4");
    EXPECT_EQ(RimTex(), "stockRim4");
    EXPECT_EQ(menu->incartCr, 0);
    EXPECT_EQ(PlayerData::currency, 5000);

    // Two previews in a row: the look to return to must be saved at the first only, or Back would
    // bring up color7-4 instead of the stock body.
    menu->SelectColor(7);
    menu->SelectColor(3);
    menu->Back();
    EXPECT_EQ(BodyTex(), "stockBody4") << "what it showed before the first preview";
    EXPECT_EQ(menu->selectedColorID, -1);
    EXPECT_EQ(menu->state, State::VehicleSelect);
}

TEST_F(Customize, NotEnoughCurrencyOffersOnlyTheAcceptButtonWhichReverts) {
    OpenCustomize(4);
    menu->SelectColor(7);
    // One prompt serves both outcomes; with too little money accept gets a handler that only
    // reverts and closes.
    PlayerData::currency = 699;
    menu->Buy();
    EXPECT_EQ(Label(menu->promptTitle), "NOT ENOUGH CURRENCY");
    EXPECT_EQ(Label(menu->promptText), "You do not have enough currency to make this purchase");
    EXPECT_FALSE(Visible(menu->cancel));
    menu->accept->onClick.Invoke();
    EXPECT_EQ(menu->accept->onClick.listenerCount(), 1u) << "earlier handlers are replaced";
    EXPECT_FALSE(Active(menu->promptPanel));
    EXPECT_EQ(BodyTex(), "stockBody4");
    EXPECT_EQ(PlayerData::currency, 699);
}

TEST_F(Customize, ItemsWithTheSameIdAndMissingTextures) {
    OpenCustomize(4);
    // A copy that keeps id 3, so two entries now match the same selection. Its price replaces the
    // first one's: 900, not 1400.
    VisualUpgrade twin = menu->bodyColors()[1];
    twin.visualUpgrade[4].texture = menutest::Tex("twin");
    twin.price = 900;
    menu->bodyColors().push_back(twin);
    menu->SelectColor(3);
    EXPECT_EQ(menu->selectedColorID, 3) << "the later item wins";
    EXPECT_EQ(menu->bodyColPrice, 900);
    EXPECT_EQ(BodyTex(), "twin");

    // Leaves textures for bikes 0 and 1 only, so index 4 is past the end and the preview has to be
    // skipped.
    menu->rims()[1].visualUpgrade.resize(2);  // no texture for bike 4
    kv::Log::Capture log;
    menu->SelectRim(2);
    EXPECT_TRUE(
        log.Contains("You haven't properly configured rim customizations for this vehicle! Ensure you have "
                     "assigned a material for your vehicle and the index [4] of this customization exists or "
                     "isn't null."));
    EXPECT_EQ(menu->rimPrice, 300) << "the selection and its price still count";
    EXPECT_EQ(RimTex(), "stockRim4");
}

TEST_F(Customize, ABikeWithoutABodyMaterialIgnoresColours) {
    OpenCustomize(4);
    // With no body renderer the colour is refused before it is recorded, unlike a missing texture,
    // where the selection still counts.
    Shown().vehicleBody = nullptr;
    menu->SelectColor(3);
    EXPECT_EQ(menu->selectedColorID, -1);
}

TEST_F(Customize, EveryBikeShowsItsLastChoiceAfterARestart) {
    // The stored value is an index: entry 2 is colour 7, and Sportbike_3 is bike 2, which gives
    // "color7-2".
    PlayerPrefs::SetInt("CurrentBodyColorSportbike_3", 2);
    PlayerPrefs::SetInt("CurrentRimSportbike_9", 1);
    PlayerPrefs::SetInt("CurrentBodyColorSportbike_12", 7);  // the list shrank since
    // -1 stands for no choice, so the bike keeps its stock rim.
    PlayerPrefs::SetInt("CurrentRimSportbike_13", -1);
    kv::Log::Capture log;
    Build();
    auto& v = menu->menuVehicles();
    EXPECT_EQ(v[2].vehicleBody->mainTexture()->name, "color7-2");
    // Restoring also writes the ownership key, which was not in the store before this start.
    EXPECT_EQ(PlayerPrefs::GetInt("BodyColor7Sportbike_3"), 1) << "a restored choice is owned";
    EXPECT_EQ(v[8].VehicleRims->mainTexture()->name, "rim2-8");
    EXPECT_EQ(v[11].vehicleBody->mainTexture()->name, "stockBody11")
        << "an index outside the list is ignored";
    EXPECT_EQ(v[12].VehicleRims->mainTexture()->name, "stockRim12");
    EXPECT_EQ(v[5].vehicleBody->mainTexture()->name, "stockBody5") << "no stored choice: configured look";
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentBodyColorSportbike_12"), 7) << "left in the store as it was";
    EXPECT_TRUE(log.Contains("CurrentBodyColorSportbike_12 holds 7"));
}

}  // namespace
