#pragma once
// The 18 bikes of the garage: body type, proportions and stock colours.
#include <string>
#include <vector>

namespace content {

enum class BikeKind {
    Sport,
    Superbike,
    Naked,
    Streetfighter,
    Cafe,
    Cruiser,
    Chopper,
    Bobber,
    Dirt,
    Supermoto,
    Adventure,
    Touring,
    Scooter,
    MaxiScooter,
    Electric
};
// How the rider sits: it picks the rider's pose set.
enum class RiderPosture { Sport, Upright, Cruiser, Scooter };

struct BikeStyle {
    std::string name;
    BikeKind kind;
    float wheelbase;    // m, axle to axle
    float rearRadius;   // m, tyre included
    float frontRadius;  // m
    float rearWidth;    // m, tyre width
    float frontWidth;   // m
    float rake;         // degrees of the steering axis from vertical
    float seatHeight;   // m above the ground
    int paint;          // stock Paints() index
    int rim;            // stock RimStyles() index
    int exhausts;       // 1 on the right, 2 one each side (or twin under the tail)
    RiderPosture posture;
    int variant = 0;  // a second look for a body type that two bikes share
};

const std::vector<BikeStyle>& BikeStyles();
int BikeModelCount();
const BikeStyle& BikeStyleAt(int index);  // wraps

}  // namespace content
