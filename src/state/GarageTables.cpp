/*
 * Shared ownership keeps the published lists alive after the publisher releases its own reference.
 */
#include "state/GarageTables.h"

#include <utility>

std::shared_ptr<const MenuLists> GarageTables::last_;

void GarageTables::Publish(std::shared_ptr<const MenuLists> lists) {
    last_ = std::move(lists);
}

std::shared_ptr<const MenuLists> GarageTables::Last() {
    return last_;
}
