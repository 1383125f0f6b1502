#pragma once
// The last menu's bike and level lists, kept for the life of the process. The menu publishes them
// when it starts; the race scenes read them after the menu scene is gone (the player's top speed and
// rider texture, the opponents' bikes). Null before any menu has started.
#include <memory>

#include "state/MenuRecords.h"

class GarageTables {
public:
    static void Publish(std::shared_ptr<const MenuLists> lists);
    static std::shared_ptr<const MenuLists> Last();

private:
    static std::shared_ptr<const MenuLists> last_;
};
