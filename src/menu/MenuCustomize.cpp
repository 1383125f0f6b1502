// Customisation: body colours and rims previewed on the turntable, bought per bike and applied.
#include "menu/MenuManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Ui.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

namespace {

// Builds the error text for an item that could not be shown. The number in brackets is whatever
// the caller passes: SelectItem passes the bike's index, ApplyItem the item's position in its
// list.
std::string Diagnostic(const char* what, int index) {
    return std::string("You haven't properly configured ") + what +
           " customizations for this vehicle! Ensure you have assigned a material for your vehicle and the "
           "index [" +
           std::to_string(index) + "] of this customization exists or isn't null.";
}

// The item's texture for one bike, or null when the list has no usable entry for it.
std::shared_ptr<kv::Texture> TextureFor(const VisualUpgrade& item, int bike) {
    // The inner list holds one entry per bike, in catalogue order, and may be shorter than the
    // bike list. Callers must handle the null.
    if (bike < 0 || bike >= static_cast<int>(item.visualUpgrade.size())) return nullptr;
    return item.visualUpgrade[static_cast<size_t>(bike)].texture;
}

// Ownership belongs to an item on one bike, so both go into the key. The item enters by its ID,
// while the current choice is stored by list position in ApplyItem.
std::string OwnershipKey(const VisualUpgrade& item, const std::string& bike, bool rim) {
    const std::string id = std::to_string(item.ID);
    return rim ? Keys::VehicleRim(id, bike) : Keys::BodyColor(id, bike);
}

// A free item the player has not taken yet says so instead of showing a price of 0.
std::string PriceTag(const VisualUpgrade& item) {
    // Ownership is tested before the price, so a free item reads as owned once taken and as free
    // only until then.
    if (item.unlocked) return Texts::Get("menu.customize.Owned");
    if (item.price == 0) return Texts::Get("menu.customize.free");
    return kv::FormatN0(static_cast<long long>(item.price));
}

void ShowPriceTags(const std::vector<VisualUpgrade>& items) {
    for (const VisualUpgrade& item : items)
        if (item.priceText) item.priceText->SetText(PriceTag(item));
}

// The menu scene puts each price tag inside its swatch, beside a "Selected" frame: the previewed
// item's frame is shown. Lists built without such a frame are left as they are.
void MarkSelected(const std::vector<VisualUpgrade>& items, int selected) {
    // A selection of -1 matches no position, so every frame found is hidden when nothing is being
    // previewed.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].priceText) continue;
        // The frame is reached from the tag: up to its parent, the swatch, then down by name. A
        // tag without a parent is skipped.
        kv::Transform* swatch = items[i].priceText->gameObject()->transform()->parent();
        kv::Transform* frame = swatch ? swatch->Find("Selected") : nullptr;
        if (frame) frame->gameObject()->SetActive(static_cast<int>(i) == selected);
    }
}

}  // namespace

// The colour and rim lists are shared by all bikes, so their unlocked flags have to be rebuilt for
// the shown bike before UpdateUI prints the price tags.
void MenuManager::Customize() {
    ButtonSFX();
    state = State::Customize;
    CheckForUnlockedCustomizations();
    UpdateUI();
}

// Overwrites each flag from the store, clearing as well as setting. This also removes what
// ApplyItem left behind while LoadCustomizations went through the other bikes. A missing key
// counts as not owned.
void MenuManager::CheckForUnlockedCustomizations() {
    const MenuVehicle* shown = ShownVehicle();
    if (!shown) return;
    for (VisualUpgrade& c : bodyColors())
        c.unlocked = PlayerPrefs::GetInt(OwnershipKey(c, shown->resourceName, false)) == 1;
    for (VisualUpgrade& r : rims())
        r.unlocked = PlayerPrefs::GetInt(OwnershipKey(r, shown->resourceName, true)) == 1;
}

// Takes the item's ID, not its list position; SelectItem turns it into the position that
// selectedColorID holds. Without a bike or body material nothing changes, though the click is
// still heard.
void MenuManager::SelectColor(int id) {
    ButtonSFX();
    MenuVehicle* shown = ShownVehicle();
    if (!shown || !shown->vehicleBody) return;
    SelectItem(bodyColors(), id, shown->vehicleBody, lastColTex, selectedColorID, bodyColPrice, "color");
    UpdateUI();
}

// The rim counterpart of SelectColor, with its own saved texture, selection and price, so one
// colour and one rim can be previewed and bought together.
void MenuManager::SelectRim(int id) {
    ButtonSFX();
    MenuVehicle* shown = ShownVehicle();
    if (!shown || !shown->VehicleRims) return;
    SelectItem(rims(), id, shown->VehicleRims, lastRimTex, selectedRimID, rimPrice, "rim");
    UpdateUI();
}

// Previews an item without storing anything or taking money. The selection, price and saved
// texture are passed by reference, so the same steps serve both colours and rims.
void MenuManager::SelectItem(std::vector<VisualUpgrade>& items, int id,
                             const std::shared_ptr<kv::Material>& material,
                             std::shared_ptr<kv::Texture>& lastTex, int& selected, int& price,
                             const char* what) {
    // Saved only on the first preview. Going from stock to red and then to blue keeps stock here,
    // so RevertCustomizationChanges goes back to the look before both previews.
    if (!lastTex) lastTex = material->mainTexture();
    for (size_t i = 0; i < items.size(); ++i) {
        const VisualUpgrade& item = items[i];
        // The search runs on after a match, so if two items shared an ID the later one would
        // decide the selection.
        if (item.ID != id) continue;
        selected = static_cast<int>(i);
        // An owned item adds nothing to the cart, which makes RefreshCustomize offer apply instead
        // of buy.
        price = item.unlocked ? 0 : item.price;
        if (auto tex = TextureFor(item, vehicleIndex))
            material->SetMainTexture(tex);
        else
            kv::Log::Error(Diagnostic(what, vehicleIndex));
    }
}

// Applies a selection that costs nothing; no currency is touched here. Back reverts previews, but
// ApplyItem has by then cleared the saved textures, so the applied look stays on the bike.
void MenuManager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

void MenuManager::ApplyColorCustomization(int index, int bike) {
    ApplyItem(bodyColors(), index, bike, false);
}

void MenuManager::ApplyRimCustomization(int index, int bike) {
    ApplyItem(rims(), index, bike, true);
}

// Makes an item owned and current on one bike, and paints it. Purchases, free applies and the
// reload at start all end here; any payment is the caller's task. An index outside either list is
// ignored.
void MenuManager::ApplyItem(std::vector<VisualUpgrade>& items, int index, int bike, bool rim) {
    auto& vehicles = menuVehicles();
    if (index < 0 || index >= static_cast<int>(items.size()) || bike < 0 ||
        bike >= static_cast<int>(vehicles.size()))
        return;
    VisualUpgrade& item = items[static_cast<size_t>(index)];
    MenuVehicle& v = vehicles[static_cast<size_t>(bike)];
    item.unlocked = true;
    const std::string key = OwnershipKey(item, v.resourceName, rim);
    // Written once; reloading a stored choice at the next start finds the key and leaves it.
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 1);
    // The choice is stored as a list position, so reordering the colours or rims would change what
    // existing saves refer to.
    PlayerPrefs::SetInt(rim ? Keys::CurrentRim(v.resourceName) : Keys::CurrentBodyColor(v.resourceName),
                        index);
    // Once the texture is on, the saved one is dropped at the end. Otherwise the next revert would
    // undo the item just applied.
    const std::shared_ptr<kv::Material>& material = rim ? v.VehicleRims : v.vehicleBody;
    auto tex = TextureFor(item, bike);
    if (material && tex)
        material->SetMainTexture(tex);
    else
        kv::Log::Error(Diagnostic(rim ? "rim" : "color", index));
    (rim ? lastRimTex : lastColTex) = nullptr;
}

// Repaints every bike from its stored choices, called at the end of LoadValues. It leaves the
// shared unlocked flags in a mixed state, which Customize puts right for the shown bike.
void MenuManager::LoadCustomizations() {
    auto& vehicles = menuVehicles();
    const int count = std::min(kVehicleCount, static_cast<int>(vehicles.size()));
    for (int b = 0; b < count; ++b) {
        const std::string& bike = vehicles[static_cast<size_t>(b)].resourceName;
        // Holds the list by reference, so ApplyItem marks the real items and not copies.
        struct Choice {
            std::string key;
            std::vector<VisualUpgrade>& items;
            bool rim;
        };
        for (const Choice& c : {Choice{Keys::CurrentBodyColor(bike), bodyColors(), false},
                                Choice{Keys::CurrentRim(bike), rims(), true}}) {
            // No stored choice means the bike keeps the look it was configured with.
            if (!PlayerPrefs::HasKey(c.key)) continue;
            const int index = PlayerPrefs::GetInt(c.key);
            // A list that shrank since the choice was stored: the bike keeps its configured look.
            if (index < 0 || index >= static_cast<int>(c.items.size())) {
                kv::Log::Warning(c.key, " holds ", index,
                                 ", which is not in the list; the bike keeps its own look");
                continue;
            }
            ApplyItem(c.items, index, b, c.rim);
        }
    }
}

// Puts the shown bike back to its look before previewing and empties the cart. It relies on
// vehicleIndex still naming the previewed bike, which holds because Arrow does nothing outside the
// garage state.
void MenuManager::RevertCustomizationChanges() {
    MenuVehicle* shown = ShownVehicle();
    if (lastColTex && shown && shown->vehicleBody) shown->vehicleBody->SetMainTexture(lastColTex);
    if (lastRimTex && shown && shown->VehicleRims) shown->VehicleRims->SetMainTexture(lastRimTex);
    incartCr = bodyColPrice = rimPrice = upgradePrice = 0;
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
    // Cleared so that the next preview saves a fresh texture, possibly from a different bike.
    lastColTex = nullptr;
    lastRimTex = nullptr;
}

// Works out the cart total before the buttons that depend on it. UpdateUI reaches this whenever
// the state is Customize.
void MenuManager::RefreshCustomize() {
    incartCr = bodyColPrice + rimPrice + upgradePrice;
    ShowPriceTags(bodyColors());
    ShowPriceTags(rims());
    MarkSelected(bodyColors(), selectedColorID);
    MarkSelected(rims(), selectedRimID);
    if (colorsPanel) colorsPanel->SetActive(true);
    const bool selection = selectedColorID >= 0 || selectedRimID >= 0 || selectedUpgradeID >= 0;
    // At most one of the two buttons shows. A 500 colour with an owned rim totals 500 and gives
    // buy; an owned colour alone totals 0 and gives apply; with nothing selected both are hidden.
    if (apply) apply->gameObject()->SetActive(incartCr <= 0 && selection);
    if (buy) buy->gameObject()->SetActive(incartCr > 0);
    if (itemPrice) itemPrice->SetText("$ " + kv::FormatN0(static_cast<long long>(incartCr)));
    if (menuState) menuState->SetText(Texts::Get("menu.states.Customize"));
    if (cart) cart->SetEnabled(true);
}
