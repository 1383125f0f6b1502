#include "decor/BackGroundManager.h"

#include <cmath>

#include "platform/core/Time.h"

void BackGroundManager::Awake() {
    // UI images draw without a material of their own: a scene scrolling one gives it its material.
    if (isUiImage && !rend) rend = std::make_shared<kv::Material>();
}

void BackGroundManager::Update() {
    // The texture repeats every whole unit: wrapping keeps the offset precise however long the game
    // runs (a float past a few hours of scrolling would step visibly).
    offset = std::fmod(kv::Time::time() * scrollSpeed, 1.0f);
    if (offset < 0.0f) offset += 1.0f;
    if (rend) rend->SetMainTextureOffset({offset, 0.0f});
}
