#pragma once
// Illustrated pictures of the three career themes ("level_stadium", "level_beach", "level_city")
// and the menu backdrop ("backdrop_gradient"), registered with the UI sprites.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture2D.h"

namespace content {

// Registers the pictures, each painted on its first look-up.
void RegisterThemePictures();
// Paints the picture `name` afresh; null for a name not among ThemePictureNames.
std::shared_ptr<kv::Texture2D> PaintThemePicture(const std::string& name);
std::vector<std::string> ThemePictureNames();

}  // namespace content
