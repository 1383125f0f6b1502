#pragma once
// Illustrated pictures of the three career themes ("level_stadium", "level_beach", "level_city")
// and the menu backdrop ("backdrop_gradient"), registered with the UI sprites.

namespace content {

void RegisterThemePictures();

}  // namespace content
