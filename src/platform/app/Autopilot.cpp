/*
 * Keeps one process-wide flag, stored before the handler runs so that on() already gives the new
 * value.
 */
#include "platform/app/Autopilot.h"

namespace kv {

bool Autopilot::on_ = false;
std::function<void(bool)> Autopilot::handler_;

void Autopilot::Set(bool on) {
    on_ = on;
    if (handler_) handler_(on);
}

void Autopilot::SetHandler(std::function<void(bool)> handler) {
    handler_ = std::move(handler);
}

}  // namespace kv
