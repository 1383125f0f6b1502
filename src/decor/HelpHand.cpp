#include "decor/HelpHand.h"

#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"

void HelpHand::Awake() {
    // Without a hand there is no hint: nothing is shown, and the first visit is not used up.
    if (transform()->childCount() == 0) return;
    handObj = transform()->GetChild(0)->gameObject();
    const std::string key = Keys::ShowHelpHand(tutorialNum);
    const bool shown = kv::PlayerPrefs::GetInt(key, 0) != 0;
    if (handObj) handObj->SetActive(!shown);
    if (BlackImage) BlackImage->SetActive(!shown);
    if (!shown) kv::PlayerPrefs::SetInt(key, 1);
}
