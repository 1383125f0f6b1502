#pragma once
// The currency store: the only code that touches the key "Currency".

class PlayerData {
public:
    static int currency;  // in-memory copy of "Currency"

    // Takes the stored value when the key exists; otherwise keeps the current one.
    static void LoadCurrency();
    // Re-reads the stored value (the current one as default) and returns it.
    static int GetCurrency();
    static void AddCurrency(int amount);
    // Subtracts only while the balance is 1 or more (no lower bound), then saves in every case.
    static void DeductCurrency(int amount);
    static void SaveCurrency();
};
