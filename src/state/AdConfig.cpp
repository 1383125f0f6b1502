/*
 * Pairs a borrowed configuration pointer with a tracked carrier, whose destruction makes the
 * pointer read as null.
 */
#include "state/AdConfig.h"

kv::Ref<kv::Object> AdConfig::carrier_;
const AdConfig* AdConfig::current_ = nullptr;

void AdConfig::Publish(kv::Object* carrier, const AdConfig* config) {
    carrier_ = carrier;
    current_ = carrier ? config : nullptr;
}

const AdConfig* AdConfig::Current() {
    return carrier_ ? current_ : nullptr;
}
