/*
 * Holds the table that describes the garage bikes and hands out its rows by index. The table is
 * built once, on the first call, and is then shared read-only by its callers. BikeModelCount takes
 * its size from the table, and BikeStyleAt uses that count to bring any index into range before it
 * looks up a row.
 */
#include "content/BikeStyles.h"

namespace content {

// A row's position is its bike index, so inserting or reordering rows changes which bike an index
// means. Values are positional and must follow the field order of BikeStyle. Rows that stop at the
// posture get variant 0; the closing 1 marks the second bike of a kind, as Phantom RR is to Viper
// GT.
const std::vector<BikeStyle>& BikeStyles() {
    using K = BikeKind;
    using P = RiderPosture;
    // name, kind, wheelbase, rear r, front r, rear w, front w, rake, seat, paint, rim, exhausts, posture,
    // variant
    static const std::vector<BikeStyle> kStyles = {
        {"Striker R", K::Sport, 1.40f, 0.31f, 0.30f, 0.19f, 0.13f, 24, 0.83f, 0, 0, 1, P::Sport},
        {"Viper GT", K::Superbike, 1.42f, 0.31f, 0.30f, 0.20f, 0.13f, 23, 0.85f, 1, 1, 2, P::Sport},
        {"Hornet S", K::Naked, 1.42f, 0.31f, 0.30f, 0.18f, 0.12f, 25, 0.81f, 6, 3, 1, P::Upright},
        {"Raptor X", K::Streetfighter, 1.44f, 0.31f, 0.30f, 0.20f, 0.13f, 24, 0.84f, 2, 1, 2, P::Sport},
        {"Dune King", K::Dirt, 1.48f, 0.34f, 0.36f, 0.13f, 0.09f, 27, 0.95f, 3, 4, 1, P::Upright},
        {"Slide 450", K::Supermoto, 1.46f, 0.31f, 0.31f, 0.17f, 0.12f, 26, 0.92f, 5, 6, 1, P::Upright},
        {"Ironhide", K::Cruiser, 1.62f, 0.32f, 0.33f, 0.21f, 0.13f, 30, 0.70f, 4, 4, 2, P::Cruiser},
        {"Longhorn", K::Chopper, 1.80f, 0.32f, 0.36f, 0.22f, 0.09f, 38, 0.66f, 11, 4, 2, P::Cruiser},
        {"Nomad Tour", K::Touring, 1.58f, 0.32f, 0.31f, 0.19f, 0.13f, 27, 0.80f, 9, 0, 2, P::Upright},
        {"Trail Blazer", K::Adventure, 1.54f, 0.33f, 0.35f, 0.16f, 0.11f, 26, 0.90f, 8, 4, 1, P::Upright},
        {"Zip 125", K::Scooter, 1.28f, 0.24f, 0.24f, 0.12f, 0.11f, 27, 0.78f, 10, 5, 1, P::Scooter},
        {"Metro Max", K::MaxiScooter, 1.50f, 0.27f, 0.28f, 0.15f, 0.12f, 26, 0.78f, 5, 7, 1, P::Scooter},
        {"Cafe Classic", K::Cafe, 1.40f, 0.32f, 0.32f, 0.15f, 0.11f, 26, 0.82f, 8, 4, 1, P::Sport},
        {"Bobber 88", K::Bobber, 1.56f, 0.33f, 0.33f, 0.19f, 0.13f, 29, 0.68f, 4, 1, 2, P::Cruiser},
        {"Volt E", K::Electric, 1.44f, 0.31f, 0.30f, 0.18f, 0.12f, 25, 0.82f, 7, 5, 0, P::Upright},
        {"Phantom RR", K::Superbike, 1.40f, 0.31f, 0.30f, 0.20f, 0.13f, 23, 0.86f, 4, 2, 2, P::Sport, 1},
        {"Enduro Pro", K::Dirt, 1.50f, 0.34f, 0.36f, 0.13f, 0.09f, 27, 0.96f, 1, 7, 1, P::Upright, 1},
        {"Storm Hyper", K::Streetfighter, 1.46f, 0.31f, 0.30f, 0.20f, 0.13f, 24, 0.85f, 3, 2, 1, P::Sport, 1},
    };
    return kStyles;
}

int BikeModelCount() {
    return static_cast<int>(BikeStyles().size());
}

// The remainder of a negative int is negative in C++, hence the added n and the second %. With 18
// rows, -1 gives -1, then 17, the last bike; 20 gives 2. The table must not be empty, as n is the
// divisor.
const BikeStyle& BikeStyleAt(int index) {
    int n = BikeModelCount();
    return BikeStyles()[static_cast<size_t>(((index % n) + n) % n)];
}

}  // namespace content
