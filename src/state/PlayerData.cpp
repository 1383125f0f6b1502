/*
 * Mirrors the balance between a static field and the preference store, writing it back after every
 * change.
 */
#include "state/PlayerData.h"

#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

int PlayerData::currency = 0;

void PlayerData::LoadCurrency() {
    if (PlayerPrefs::HasKey(Keys::kCurrency)) currency = PlayerPrefs::GetInt(Keys::kCurrency);
}

int PlayerData::GetCurrency() {
    currency = PlayerPrefs::GetInt(Keys::kCurrency, currency);
    return currency;
}

void PlayerData::AddCurrency(int amount) {
    currency = PlayerPrefs::GetInt(Keys::kCurrency, currency) + amount;
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    // Tests the in-memory balance without re-reading the store: 50 less 80 leaves -30, and the
    // next deduction changes nothing.
    if (currency >= 1) currency = currency - amount;
    SaveCurrency();
}

void PlayerData::SaveCurrency() { PlayerPrefs::SetInt(Keys::kCurrency, currency); }
