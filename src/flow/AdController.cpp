/*
 * Reads the advert settings from JSON, publishes them through AdConfig, and moves the game on from
 * the boot scene. Start publishes this object, keeps it alive across scene loads and schedules the
 * menu. LoadConfig is a separate step that either takes over a whole valid file or leaves the
 * current settings untouched. The button handlers only forward to AdsIAPBridge.
 */
#include "flow/AdController.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/AdsIAPBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

kv::Ref<AdController> AdController::instance;

void AdController::Publish(AdController* controller) {
    instance = controller;
    AdConfig::Publish(controller, controller);
}

bool AdController::LoadConfig(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "the advert configuration " + path + " cannot be read";
        return false;
    }
    // The false argument turns parse exceptions off; bad input comes back as a discarded value,
    // which the next check catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "the advert configuration " + path + " is not valid JSON";
        return false;
    }
    // Checked before reading: a value of the wrong type would otherwise throw.
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    if (j.contains("adTime") && !j["adTime"].is_number_integer()) {
        if (error)
            *error = "the advert configuration " + path + " has an \"adTime\" that is not whole seconds";
        return false;
    }
    // Values go into locals first, so a bad identifier later in the file cannot leave the fields
    // half updated.
    std::string interstitial, banner, reward;
    if (!text("adMobInterstitialId", interstitial) || !text("adMobBannerId", banner) ||
        !text("adMobRewardId", reward)) {
        if (error) *error = "the advert configuration " + path + " has a unit identifier that is not text";
        return false;
    }
    // A key absent from the file leaves its local empty, so it clears the field rather than
    // keeping the earlier value; a missing adTime likewise becomes 0.
    adMobInterstitialId = interstitial;
    adMobBannerId = banner;
    adMobRewardId = reward;
    adTime = j.value("adTime", 0);
    return true;
}

void AdController::Start() {
    Publish(this);
    kv::DontDestroyOnLoad(gameObject());
    Invoke(&AdController::LoadMenuWithDelay, kMenuDelaySeconds);
}

void AdController::LoadMenuWithDelay() {
    // Loads by build position; 1 is the menu, so reordering the scenes changes what opens here.
    kv::SceneManager::LoadScene(1);
}

void AdController::ButtonShowBanner() {
    AdsIAPBridge::ShowBanner();
}
void AdController::ButtonHideBanner() {
    AdsIAPBridge::HideBanner();
}
void AdController::ButtonShowInterestitial() {
    AdsIAPBridge::ShowInterestitial();
}
void AdController::ButtonShowRewardVideo() {
    AdsIAPBridge::ShowRewardVideo(1);
}
