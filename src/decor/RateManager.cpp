/*
 * Opens the configured store address on request; an empty address does nothing.
 */
#include "decor/RateManager.h"

#include "platform/app/LinkOpener.h"

kv::Ref<RateManager> RateManager::instance;

void RateManager::rateGame() {
    if (!androidAppStoreUrl.empty()) kv::LinkOpener::Open(androidAppStoreUrl);
}
