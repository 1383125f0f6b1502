/*
 * Deactivates its own object on waking unless the career level is 1.
 */
#include "decor/NiroChecker.h"

#include "platform/core/GameObject.h"
#include "race/RaceSceneLinks.h"

void NiroChecker::Awake() {
    if (CareerLink::CurrentLevel() != 1) gameObject()->SetActive(false);
}
