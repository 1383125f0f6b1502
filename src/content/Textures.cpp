/*
 * Paints the textures for bikes, riders, ground and buildings in code, and keeps them for reuse.
 * The getters near the end turn their arguments into a cache key and call Cached, which runs the
 * matching Make function on a miss and shares the result afterwards. Make functions that use
 * random numbers seed them with fixed values, because Cached may paint a texture a second time and
 * needs the same picture. PrepaintRaceKit runs many of the getters ahead of use through
 * Prepainter, and ClearTextureCache waits for that work before it empties the caches.
 */
#include "content/Textures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "content/Painter.h"
#include "content/Palette.h"
#include "platform/core/Log.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/render/Font.h"

namespace content {

using kv::Color;
using kv::Vector2;
namespace s = sdf;

namespace {

// A texture is painted once: by the first caller, or by a prepaint worker that got there first, in
// which case the caller waits for that painting instead of starting its own.
using Cache = std::map<int, std::shared_future<std::shared_ptr<kv::Texture2D>>>;
// One map per kind of texture, so equal keys of different kinds don't collide. kCacheSlots sizes
// the array in CacheOf and ends the loop in ClearTextureCache, so new slots go before it.
enum CacheSlot {
    kPaintCache,
    kRimCache,
    kSuitCache,
    kSurfaceCache,
    kFacadeCache,
    kBillboardCache,
    kCacheSlots
};

// A single mutex covers the maps of all slots. It guards lookup and insertion, not the painting.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

// Hold CacheMutex while using the returned map. The first call, whatever the slot, constructs the
// whole array.
Cache& CacheOf(CacheSlot slot) {
    static Cache caches[kCacheSlots];
    return caches[slot];
}

// Returns the texture for a key and paints it on the first request. The future goes into the map
// under the lock before painting starts, so a second caller with that key finds it and waits,
// while callers with other keys can paint at the same time. A make that asked for its own slot and
// key would wait for itself for ever.
template <class Make>
// make is kept to paint the texture again, so it holds its values, not references.
std::shared_ptr<kv::Texture2D> Cached(CacheSlot slot, int key, Make make) {
    std::promise<std::shared_ptr<kv::Texture2D>> painted;
    std::shared_future<std::shared_ptr<kv::Texture2D>> pending;
    {
        std::lock_guard lock(CacheMutex());
        Cache& cache = CacheOf(slot);
        auto it = cache.find(key);
        if (it == cache.end())
            cache[key] = painted.get_future().share();
        else
            pending = it->second;
    }
    // Valid only when another call has put the entry there; get blocks until that call reaches
    // set_value.
    if (pending.valid()) return pending.get();
    auto t = make();
    // The card keeps the pixels once they are up; they are painted again if anything reads them.
    t->ReleaseCopyAfterUpload([make] { return make()->pixels(); });
    // Comes after the release callback is set, so waiting callers receive a texture that is fully
    // set up.
    painted.set_value(t);
    return t;
}

// Brings any index into 0..n-1, also a negative one, where % alone would give a negative result:
// with n = 5, -1 becomes 4 and 7 becomes 2. An empty range gives 0.
int Wrap(int i, int n) {
    return n <= 0 ? 0 : ((i % n) + n) % n;
}

float Fbm(float x, float y, int octaves) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += kv::PerlinNoise(x, y) * amp;
        norm += amp;
        x *= 2.03f, y *= 2.03f, amp *= 0.5f;
    }
    return sum / norm;
}

// Tileable noise by blending four offset lookups across the tile (period in noise units).
float TileNoise(float u, float v, float period, int octaves) {
    // At u = 0 only the lookup at u * period counts, and at u = 1 only the one at (u - 1) *
    // period; both then read position 0, so the left and right edges match. v works likewise for
    // bottom and top. The price is four Fbm sums per texel.
    float a = Fbm(u * period, v * period, octaves), b = Fbm((u - 1) * period, v * period, octaves);
    float c = Fbm(u * period, (v - 1) * period, octaves),
          d = Fbm((u - 1) * period, (v - 1) * period, octaves);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

// Scales the colour and leaves alpha alone. k may exceed 1 to brighten, and nothing is clamped
// here.
Color Shade(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

std::shared_ptr<kv::Texture2D> MakePaint(const Paint& p) {
    const int n = 128;
    Painter pt(n, n, p.base);
    // Slightly darker towards the bottom of the flanks, a highlight band near the top.
    pt.Map([&](Vector2 q, Color c) {
        float v = q.y / n;
        // Runs from 0.86 at the bottom to about 1.08 at v = 0.8, where the highlight peaks. The
        // stripes are filled afterwards and so keep their flat colours.
        float k = 0.86f + 0.18f * v + 0.08f * std::exp(-std::pow((v - 0.8f) * 9.0f, 2.0f));
        return Shade(c, k);
    });
    // The second argument is half the size, so 0.6 n reaches past both sides and the stripe runs
    // unbroken from edge to edge.
    pt.Fill(s::Box({n * 0.5f, n * 0.56f}, {n * 0.6f, n * 0.07f}), p.stripe);
    pt.Fill(s::Box({n * 0.5f, n * 0.455f}, {n * 0.6f, n * 0.012f}), p.pin);
    // A slanted flash across the front of the flank.
    pt.Fill(s::Polygon({{n * 0.70f, 0}, {n * 0.80f, 0}, {n * 0.98f, n * 0.42f}, {n * 0.88f, n * 0.42f}}),
            p.pin);
    return pt.ToTexture("paint " + p.name);
}

// Draws the wheel face from the back to the front: the spoke pattern, then the outer ring, then
// hub, cap and bolts. The order matters because the later shapes cover the ragged ends of the
// spokes. Sizes are fractions of R, half the texture width.
std::shared_ptr<kv::Texture2D> MakeRim(const RimStyle& r) {
    const int n = 128;
    const Vector2 c(n * 0.5f, n * 0.5f);
    const float R = n * 0.5f;
    Painter pt(n, n, Color(0.05f, 0.05f, 0.06f, 1.0f));
    Color fin = r.finish, dark = Shade(r.finish, 0.6f);
    // Spaces count spokes evenly round the centre. twist, in radians, turns the outer end against
    // the inner one: 0 gives radial spokes, and the 0.55 used for kBlade slants them by about 31
    // degrees.
    auto spokes = [&](int count, float width, float twist) {
        for (int i = 0; i < count; ++i) {
            float a = (360.0f / count) * i * kv::Mathf::Deg2Rad;
            Vector2 d(std::cos(a), std::sin(a)), e(std::cos(a + twist), std::sin(a + twist));
            pt.Fill(s::Capsule(c + d * (R * 0.18f), c + e * (R * 0.84f), width), fin);
        }
    };
    switch (r.pattern) {
        case kFiveSpoke:
            spokes(5, R * 0.09f, 0.0f);
            break;
        case kTriSpoke:
            spokes(3, R * 0.14f, 0.0f);
            break;
        case kYSplit:
            for (int i = 0; i < 5; ++i) {
                float a = 72.0f * i * kv::Mathf::Deg2Rad;
                Vector2 d(std::cos(a), std::sin(a));
                Vector2 mid = c + d * (R * 0.5f);
                pt.Fill(s::Capsule(c + d * (R * 0.18f), mid, R * 0.07f), fin);
                // The two arms of the Y end about 12.6 degrees to either side of the stem.
                for (float side : {-0.22f, 0.22f})
                    pt.Fill(s::Capsule(mid, c + Vector2(std::cos(a + side), std::sin(a + side)) * (R * 0.86f),
                                       R * 0.045f),
                            fin);
            }
            break;
        case kTenSpoke:
            spokes(10, R * 0.045f, 0.0f);
            break;
        case kWire:
            for (int i = 0; i < 24; ++i) {
                float a = 15.0f * i * kv::Mathf::Deg2Rad;
                // Odd and even spokes lean about 52 degrees in opposite directions, so they cross
                // as laced wires do.
                float b = a + (i % 2 ? 0.9f : -0.9f);
                pt.Fill(s::Capsule(c + Vector2(std::cos(a), std::sin(a)) * (R * 0.16f),
                                   c + Vector2(std::cos(b), std::sin(b)) * (R * 0.86f), 0.9f),
                        fin);
            }
            break;
        case kDisc:
            pt.Fill(s::Circle(c, R * 0.86f), fin);
            for (int i = 0; i < 6; ++i) {
                float a = 60.0f * i * kv::Mathf::Deg2Rad;
                pt.Fill(s::Circle(c + Vector2(std::cos(a), std::sin(a)) * (R * 0.55f), R * 0.11f), dark);
            }
            break;
        case kStar:
            for (int i = 0; i < 6; ++i) {
                float a = 60.0f * i * kv::Mathf::Deg2Rad;
                Vector2 d(std::cos(a), std::sin(a)), t(-d.y, d.x);
                pt.Fill(s::Polygon({c + t * (R * 0.14f), c + d * (R * 0.86f), c - t * (R * 0.14f)}), fin);
            }
            break;
        case kBlade:
        // A pattern without a case of its own is drawn as blades, so the wheel isn't left without
        // spokes.
        default:
            spokes(6, R * 0.07f, 0.55f);
            break;
    }
    pt.Fill(s::Ring(c, R * 0.91f, R * 0.08f), fin);
    pt.Fill(s::Ring(c, R * 0.84f, R * 0.012f), dark);
    // With a radius of 0.2 R this hides the inner spoke ends, which start at 0.16 to 0.18 R.
    pt.Fill(s::Circle(c, R * 0.2f), Shade(fin, 0.85f));
    pt.Fill(s::Circle(c, R * 0.08f), palette::kChrome);
    for (int i = 0; i < 5; ++i) {
        float a = 72.0f * i * kv::Mathf::Deg2Rad;
        // The bolts lie between the cap and the hub's edge: they reach from about 0.11 to 0.15 R,
        // with the cap ending at 0.08 R and the hub at 0.2 R.
        pt.Fill(s::Circle(c + Vector2(std::cos(a), std::sin(a)) * (R * 0.13f), R * 0.022f), dark);
    }
    return pt.ToTexture("rim " + r.name);
}

// Picks the accent from another place in the paint list by stepping five at a time from entry 2:
// suit 0 takes paint 2, and suit 1 takes paint 7 if the list is that long. Wrap keeps the result
// inside the list.
Color SuitAccent(int i) {
    const auto& paints = Paints();
    return paints[static_cast<size_t>(Wrap(i * 5 + 2, static_cast<int>(paints.size())))].base;
}

std::shared_ptr<kv::Texture2D> MakeSuit(int index) {
    const auto& paints = Paints();
    const Paint& p = paints[static_cast<size_t>(Wrap(index, static_cast<int>(paints.size())))];
    const int n = 64;
    // A near-black paint, with no channel at 0.2 or above, is replaced by a dark grey so that the
    // shaded band and folds can still be told from the suit.
    Color base = p.base.maxColorComponent() < 0.2f ? Color(0.16f, 0.16f, 0.18f) : p.base;
    Painter pt(n, n, base);
    pt.Fill(s::Box({n * 0.5f, n * 0.5f}, {n * 0.12f, n * 0.6f}), p.stripe);
    // Narrower than the stripe beneath it, about 4 texels against 15, so the stripe shows on both
    // sides. It has to be filled second.
    pt.Fill(s::Box({n * 0.5f, n * 0.5f}, {n * 0.035f, n * 0.6f}), SuitAccent(index));
    pt.Fill(s::Box({n * 0.5f, n * 0.06f}, {n * 0.6f, n * 0.06f}), Shade(base, 0.55f));
    // Last, so the folds run over the stripes as well. The shade swings between 0.84 and 1.0 about
    // every 16 texels, four times over the height.
    pt.Map([&](Vector2 q, Color c) { return Shade(c, 0.92f + 0.08f * std::sin(q.y * 0.4f)); });
    return pt.ToTexture("rider suit " + std::to_string(index));
}

// Paints one square ground or trackside tile. Surfaces with grain draw it from TileNoise, whose
// edges meet when the tile is repeated; the others are laid out from shapes or bands. The random
// ones use fixed seeds, so painting again gives the same tile.
std::shared_ptr<kv::Texture2D> MakeSurface(Surface surface) {
    const int n = 256;
    Painter pt(n, n, Color::white);
    // Captures by value because the returned function outlives the call that made it. It turns
    // texels into the 0..1 range that TileNoise expects.
    auto noise = [&](float period, int oct) {
        return [=](Vector2 q) { return TileNoise(q.x / n, q.y / n, period, oct); };
    };
    switch (surface) {
        case Surface::Asphalt: {
            auto nz = noise(24.0f, 4);
            kv::RandomStream rnd(11);
            pt.Map([&](Vector2 q, Color) {
                float u = q.x / n;
                float g = 0.25f + 0.09f * nz(q);
                // Worn racing line: a touch darker and smoother down the middle.
                g -= 0.025f * std::exp(-std::pow((u - 0.5f) * 3.0f, 2.0f));
                // Edge lines of about 6 texels near both sides, from 6.4 to 12.8 and from 243.2 to
                // 249.6.
                bool line = (u > 0.025f && u < 0.05f) || (u > 0.95f && u < 0.975f);
                if (line) return Color(0.93f, 0.93f, 0.9f);
                return Color(g, g, g * 1.04f);
            });
            for (int i = 0; i < 1400; ++i) {
                int x = rnd.Range(0, n), y = rnd.Range(0, n);
                float g = rnd.Range(0.12f, 0.45f);
                Color c = pt.Get(x, y);
                // Scatters the stones over the asphalt but leaves out the edge lines, which the
                // test knows by their red of 0.93.
                if (c.r < 0.8f) pt.Set(x, y, Color(g, g, g));
            }
            break;
        }
        case Surface::Kerb:
            pt.Map([&](Vector2 q, Color) {
                // One red and one white block per tile, so repeating it along v keeps them
                // alternating.
                bool red = q.y < n * 0.5f;
                // Darkens towards both sides: 0.85 at the very edge, rising to full brightness
                // 25.6 texels in.
                float edge = 0.85f + 0.15f * std::min(1.0f, std::min(q.x, n - q.x) / (n * 0.1f));
                return red ? Color(0.86f * edge, 0.08f, 0.08f)
                           : Color(0.95f * edge, 0.95f * edge, 0.95f * edge);
            });
            break;
        case Surface::Grass: {
            auto nz = noise(8.0f, 5);
            pt.Map([&](Vector2 q, Color) {
                float k = nz(q);
                // Bands of 64 texels, four to a tile. The even number lets the light and dark
                // stripes go on alternating across the seam.
                float stripe = (static_cast<int>(q.y / (n / 4)) % 2) ? 1.0f : 0.93f;  // mowing stripes
                return Color((0.22f + 0.12f * k) * stripe, (0.44f + 0.16f * k) * stripe,
                             (0.14f + 0.07f * k) * stripe);
            });
            break;
        }
        case Surface::Sand: {
            auto nz = noise(10.0f, 4);
            pt.Map([&](Vector2 q, Color) {
                // The noise shifts the sine's phase, which bends the ripples; without it they
                // would be straight lines about 18 texels apart.
                float ripple = 0.03f * std::sin((q.y + 6.0f * nz(q) * n / 16) * 0.35f);
                float k = nz(q) * 0.1f + ripple;
                return Color(0.93f + k, 0.82f + k, 0.60f + k);
            });
            break;
        }
        case Surface::Concrete: {
            auto nz = noise(16.0f, 4);
            pt.Map([&](Vector2 q, Color) {
                float g = 0.66f + 0.08f * nz(q);
                // Joints two texels wide every 128, which makes four slabs per tile.
                bool seam = static_cast<int>(q.x) % (n / 2) < 2 || static_cast<int>(q.y) % (n / 2) < 2;
                if (seam) g *= 0.75f;
                return Color(g, g, g * 0.98f);
            });
            break;
        }
        case Surface::Dirt: {
            auto nz = noise(12.0f, 5);
            pt.Map([&](Vector2 q, Color) {
                float k = nz(q);
                return Color(0.45f + 0.15f * k, 0.32f + 0.1f * k, 0.2f + 0.06f * k);
            });
            break;
        }
        case Surface::Gravel: {
            auto nz = noise(40.0f, 3);
            pt.Map([&](Vector2 q, Color) {
                float k = nz(q);
                return Color(0.46f + 0.16f * k, 0.43f + 0.14f * k, 0.38f + 0.12f * k);
            });
            break;
        }
        case Surface::Checker:
            pt.Map([&](Vector2 q, Color) {
                // Squares of 32 texels, eight each way; the even count keeps the pattern going
                // from tile to tile.
                bool w = (static_cast<int>(q.x / (n / 8)) + static_cast<int>(q.y / (n / 8))) % 2 == 0;
                return w ? Color(0.95f, 0.95f, 0.95f) : Color(0.06f, 0.06f, 0.07f);
            });
            break;
        case Surface::Crowd: {
            kv::RandomStream rnd(5);
            pt.Clear(Color(0.18f, 0.19f, 0.24f));
            for (int row = 0; row < 8; ++row)
                for (int i = 0; i < 26; ++i) {
                    // Places people about 10 texels apart and moves them up to 2 texels sideways,
                    // so the rows don't look like a grid.
                    float x = (i + 0.5f + rnd.Range(-0.2f, 0.2f)) * n / 26.0f;
                    float y = (row + 0.35f) * n / 8.0f;
                    Color shirt =
                        kv::Color::HSVToRGB(rnd.Value(), rnd.Range(0.4f, 0.9f), rnd.Range(0.6f, 1.0f));
                    pt.Fill(s::Box({x, y}, {3.6f, 5.0f}, 2.0f), shirt);
                    // The head is centred 8 texels above the body. In the top row it ends near y =
                    // 246, still inside the 256 texels.
                    pt.Fill(s::Circle({x, y + 8.0f}, 3.0f), Color(0.85f, 0.66f, 0.5f));
                }
            break;
        }
        case Surface::TyreWall:
            pt.Clear(Color(0.05f, 0.05f, 0.06f));
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    Vector2 c((i + 0.5f) * n / 4, (j + 0.5f) * n / 4);
                    pt.Fill(s::Ring(c, n / 8.0f - 4.0f, 5.0f), Color(0.12f, 0.12f, 0.13f));
                    // The top course is ringed again in red and white by turns, over the black
                    // tyre already drawn.
                    if (j == 3)
                        pt.Fill(s::Ring(c, n / 8.0f - 4.0f, 5.0f),
                                i % 2 ? Color(0.9f, 0.9f, 0.9f) : Color(0.85f, 0.1f, 0.1f));
                }
            break;
        case Surface::Armco:
            // u runs up the rail (two corrugations), v along it (red and white panels).
            pt.Map([&](Vector2 q, Color) {
                float u = q.x / n;
                // Two full waves across the rail: bright at its edges and middle (0.95), dark at a
                // quarter and three quarters (0.45).
                float k = 0.7f + 0.25f * std::cos(u * 6.2831f * 2.0f);
                bool red = static_cast<int>(q.y / (n / 2)) % 2 == 0 && u > 0.3f && u < 0.7f;
                return red ? Color(0.85f * k, 0.1f, 0.1f) : Color(0.78f * k, 0.8f * k, 0.84f * k);
            });
            break;
        case Surface::Water: {
            auto nz = noise(6.0f, 4);
            pt.Map([&](Vector2 q, Color) {
                float k = nz(q);
                return Color(0.05f + 0.1f * k, 0.45f + 0.2f * k, 0.65f + 0.15f * k);
            });
            break;
        }
    }
    auto t = pt.ToTexture("surface");
    return t;
}

// Paints a wall with a grid of windows, four by four for style 0 and three by three for the rest.
// Style 0 has panes that nearly fill their cells, the others smaller ones with more wall between.
std::shared_ptr<kv::Texture2D> MakeFacade(int style, bool night) {
    const int n = 128;
    // Seeded from the style, so each style has its own arrangement of lit windows and gets the
    // same one when painted again. Only the night version draws from it.
    kv::RandomStream rnd(static_cast<uint64_t>(style * 31 + 7));
    const Color walls[4] = {
        {0.55f, 0.65f, 0.75f}, {0.62f, 0.32f, 0.24f}, {0.78f, 0.76f, 0.70f}, {0.95f, 0.85f, 0.55f}};
    Color wall = walls[Wrap(style, 4)];
    if (night) wall = Shade(wall, 0.35f);
    Painter pt(n, n, wall);
    int cols = style == 0 ? 4 : 3, rows = style == 0 ? 4 : 3;
    float cw = n / float(cols), rh = n / float(rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            Vector2 c((i + 0.5f) * cw, (j + 0.55f) * rh);
            Vector2 half = style == 0 ? Vector2(cw * 0.46f, rh * 0.42f) : Vector2(cw * 0.28f, rh * 0.3f);
            Color glass = style == 0 ? Color(0.35f, 0.55f, 0.78f) : Color(0.25f, 0.35f, 0.45f);
            if (night) {
                // About 55 in 100 windows are lit, in warm tones that vary a little; the rest are
                // nearly black.
                bool lit = rnd.Value() < 0.55f;
                glass = lit ? Color(1.0f, rnd.Range(0.75f, 0.9f), rnd.Range(0.45f, 0.6f))
                            : Color(0.05f, 0.07f, 0.12f);
            }
            pt.Fill(s::Box(c, half, 1.5f), [&](Vector2 q) {
                // The height inside the pane, 0 at its bottom and 1 at its top. By day the glass
                // brightens over it from 0.85 to 1.15, while at night the pane stays flat.
                float g = (q.y - (c.y - half.y)) / (2 * half.y);
                return night ? glass : Shade(glass, 0.85f + 0.3f * g);
            });
        }
    return pt.ToTexture(night ? "facade night" : "facade day");
}

// Board art is lettered in the UI's bold face; without it the boards keep their shapes and stripes.
constexpr const char* kBoardFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Loads the face on first use and keeps the outcome, null included, so a failed load is logged
// once and not tried again for each board. The static initialiser runs once even when several
// threads arrive together.
const kv::Font* BoardFont() {
    static const std::unique_ptr<kv::Font> font = [] {
        std::string error;
        auto f = kv::Font::Load(kBoardFontPath, &error);
        if (!f) kv::Log::Warning("billboards are painted without lettering: " + error);
        return f;
    }();
    return font.get();
}

// The advance widths added up at size px. DecodeUtf8 moves i past the character it reads, which is
// why the loop has no step of its own and a character of several bytes counts once.
float TextWidth(const kv::Font& font, const std::string& text, float px) {
    float width = 0.0f;
    for (size_t i = 0; i < text.size();) width += font.Advance(kv::Font::DecodeUtf8(text, i), px);
    return width;
}

// Stamps text centred on centre (texels, y up), px high or smaller to fit maxWidth, blended over
// what is there.
void Letter(Painter& pt, const std::string& text, Vector2 centre, float px, float maxWidth, const Color& c) {
    // Fetched before the lock is taken; without a face the board is left as it is.
    const kv::Font* font = BoardFont();
    if (!font) return;
    // The face fills its glyph table as it goes, and boards are prepainted on several threads.
    static std::mutex fontMutex;
    std::lock_guard<std::mutex> lock(fontMutex);
    float width = TextWidth(*font, text, px);
    // Shrinks the size in proportion and measures again, since centring needs the width at the new
    // size. A text 600 wide at 52 px with room for 456 drops to about 39.5 px; one that already
    // fits keeps its size.
    if (width > maxWidth && width > 0.0f) {
        px *= maxWidth / width;
        width = TextWidth(*font, text, px);
    }
    float pen = centre.x - width * 0.5f;
    // Centres the span from ascent to descent, with the descent counted as negative. At 40 and -10
    // the baseline lies 15 below the centre, leaving 25 above and 25 below.
    float baseline = centre.y - (font->Ascent(px) + font->Descent(px)) * 0.5f;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = kv::Font::DecodeUtf8(text, i);
        kv::GlyphBitmap g = font->Rasterize(cp, px);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // Glyph rows count downwards while texels count upwards, so y is subtracted.
                int tx = static_cast<int>(pen) + g.xOffset + x,
                    ty = static_cast<int>(baseline) - g.yOffset - y;
                if (tx < 0 || ty < 0 || tx >= pt.width() || ty >= pt.height()) continue;
                // The glyph's coverage, 0 to 255, becomes the blend weight together with the
                // colour's own alpha, which keeps the letter edges smooth.
                float a = g.alpha[static_cast<size_t>(y * g.width + x)] / 255.0f;
                if (a > 0.0f) pt.Set(tx, ty, Color::Lerp(pt.Get(tx, ty), c, a * c.a));
            }
        pen += font->Advance(cp, px);
    }
}

// The boards: our own logotype first, then the made-up sponsors of the series.
struct BoardArt {
    const char* name;
    Color background, lettering, stripe;
};
// BillboardCount and the wrap in MakeBillboard take their size from this table, so a new row is
// enough to add a board. The first row has to stay first: brand 0 gets the larger lettering.
const BoardArt kBoards[] = {
    {"KORVANE", {0.07f, 0.08f, 0.11f}, {0.97f, 0.97f, 0.97f}, {1.0f, 0.45f, 0.05f}},
    {"GRIPMOOR TYRES", {0.95f, 0.78f, 0.05f}, {0.08f, 0.08f, 0.1f}, {0.08f, 0.08f, 0.1f}},
    {"KELVIQ ENERGY", {0.05f, 0.30f, 0.85f}, {0.97f, 0.97f, 0.97f}, {0.35f, 0.85f, 1.0f}},
    {"ZEPHARO OIL", {0.85f, 0.08f, 0.10f}, {0.97f, 0.97f, 0.97f}, {0.97f, 0.97f, 0.97f}},
    {"DUSKWELL GEAR", {0.0f, 0.6f, 0.5f}, {0.97f, 0.97f, 0.97f}, {0.08f, 0.08f, 0.1f}},
};

std::shared_ptr<kv::Texture2D> MakeBillboard(int brand) {
    const int w = 512, h = 128;        // texels: the board's 4:1 face
    const float kBoardMargin = 28.0f;  // texels kept clear of lettering at each end
    const BoardArt& art = kBoards[Wrap(brand, static_cast<int>(std::size(kBoards)))];
    Painter pt(w, h, art.background);
    // A slanted stripe under the name, the logotype's orange one on our own board.
    pt.Fill(s::Polygon({{40, 18}, {w - 60.0f, 18}, {w - 40.0f, 34}, {60, 34}}), art.stripe);
    // The size is a wish: Letter reduces it when the name is wider than the 456 texels between the
    // margins.
    Letter(pt, art.name, {w * 0.5f, h * 0.6f}, brand == 0 ? 76.0f : 52.0f, w - 2.0f * kBoardMargin,
           art.lettering);
    // A darker frame four texels wide, applied last so that it lies over anything drawn up to the
    // edge.
    pt.Map([&](Vector2 q, Color c) {
        bool border = q.x < 4 || q.y < 4 || q.x > w - 4 || q.y > h - 4;
        return border ? Shade(c, 0.6f) : c;
    });
    return pt.ToTexture("billboard");
}

}  // namespace

std::shared_ptr<kv::Texture2D> PaintTexture(int paint) {
    // Wrapped before it becomes the key, so paint -1 and the last paint share one texture instead
    // of being painted twice. The other indexed getters do the same.
    int i = Wrap(paint, PaintCount());
    return Cached(kPaintCache, i, [=] { return MakePaint(Paints()[static_cast<size_t>(i)]); });
}

std::shared_ptr<kv::Texture2D> RimTexture(int rim) {
    int i = Wrap(rim, RimCount());
    return Cached(kRimCache, i, [=] { return MakeRim(RimStyles()[static_cast<size_t>(i)]); });
}

int RiderSuitCount() {
    return 18;
}

std::shared_ptr<kv::Texture2D> RiderSuitTexture(int bikeIndex) {
    int i = Wrap(bikeIndex, RiderSuitCount());
    return Cached(kSuitCache, i, [=] { return MakeSuit(i); });
}

std::shared_ptr<kv::Texture2D> SurfaceTexture(Surface surface) {
    return Cached(kSurfaceCache, static_cast<int>(surface), [=] { return MakeSurface(surface); });
}

int FacadeStyleCount() {
    return 4;
}

std::shared_ptr<kv::Texture2D> FacadeTexture(int style, bool night) {
    // Two keys per style, even for day and odd for night: style 1 has 2 and 3, and style -1 wraps
    // to 3 and has 6 and 7.
    int key = Wrap(style, FacadeStyleCount()) * 2 + (night ? 1 : 0);
    return Cached(kFacadeCache, key, [=] { return MakeFacade(Wrap(style, FacadeStyleCount()), night); });
}

int BillboardCount() {
    return static_cast<int>(std::size(kBoards));
}

std::shared_ptr<kv::Texture2D> BillboardTexture(int brand) {
    int i = Wrap(brand, BillboardCount());
    return Cached(kBillboardCache, i, [=] { return MakeBillboard(i); });
}

namespace {

// Worker threads that paint a list of kit textures; joined before the caches go at exit.
class Prepainter {
public:
    static Prepainter& Get() {
        // What the workers touch is made first, so it outlives them at exit.
        CacheOf(kPaintCache);
        // Function statics are destroyed in the reverse order of their construction. Made before
        // p, these still exist when its destructor joins the workers.
        CacheMutex();
        Paints();
        RimStyles();
        static Prepainter p;
        return p;
    }
    // A std::thread that is destroyed while still joinable ends the program, so the workers are
    // joined first.
    ~Prepainter() { Wait(); }

    // Runs the jobs, holding mutex_ until they are done or handed to the workers. When they run in
    // place, a job must not call Wait or ClearTextureCache, which would lock mutex_ again on the
    // same thread.
    void Start(const std::vector<std::function<void()>>& jobs) {
        std::lock_guard lock(mutex_);
        // The last load's workers are done by now (or nearly): join them rather than pile them up.
        JoinAll();
        if (!kPaintOnWorkers) {
            for (const auto& job : jobs) job();
            return;
        }
        // The workers share their own copy of the list, because the caller's may be gone before
        // they finish. The shared pointers keep the list and the counter alive until the last
        // worker ends.
        auto shared = std::make_shared<std::vector<std::function<void()>>>(jobs);
        auto next = std::make_shared<std::atomic<size_t>>(0);
        // hardware_concurrency may return 0, and the minimum of 2 still leaves one worker. With 8
        // cores and 20 jobs the count is min(4, 7, 20) = 4.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({kMaxWorkers, cores - 1, jobs.size()});
        for (size_t i = 0; i < count; ++i)
            workers_.emplace_back([shared, next] {
                // Each worker takes the next index from the atomic counter until the list runs
                // out, so no job is done twice and a slow painting doesn't hold up the others.
                for (size_t j = (*next)++; j < shared->size(); j = (*next)++) (*shared)[j]();
            });
    }
    void Wait() {
        std::lock_guard lock(mutex_);
        JoinAll();
    }

private:
    // Call with mutex_ held. Clearing the list afterwards matters because a thread can't be joined
    // a second time.
    void JoinAll() {
        for (auto& w : workers_) w.join();
        workers_.clear();
    }

    // Painting is memory-bound past a few threads, and the machine runs the game's own thread too.
    static constexpr size_t kMaxWorkers = 4;
    // Off for now: painting on workers while the main thread builds a scene crashed (a menu opened
    // during a prepaint segfaulted, and boards lettered meanwhile tripped the font's glyph lookup),
    // so something under a painted texture is still shared unguarded. Until that is found the
    // loading screen paints the kit in place, as before.
    static constexpr bool kPaintOnWorkers = false;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace

// Fills the cache for a race; the jobs drop the returned textures because the cache keeps them.
// Surfaces that come after Gravel in the enum are not in the list and are painted when first asked
// for, as are paints, rims and suits.
void PrepaintRaceKit() {
    std::vector<std::function<void()>> jobs;
    for (int s = 0; s <= static_cast<int>(Surface::Gravel); ++s)
        jobs.push_back([s] { SurfaceTexture(static_cast<Surface>(s)); });
    // The loop values are captured by copy, since the jobs run after the loops have moved on.
    for (int style = 0; style < FacadeStyleCount(); ++style)
        for (bool night : {false, true}) jobs.push_back([style, night] { FacadeTexture(style, night); });
    for (int b = 0; b < BillboardCount(); ++b) jobs.push_back([b] { BillboardTexture(b); });
    Prepainter::Get().Start(jobs);
}

// Returns once the workers have been joined, or at once when there are none and no Start is under
// way.
void WaitForPrepaint() {
    Prepainter::Get().Wait();
}

// Waits before taking CacheMutex: a worker needs that mutex inside Cached, so joining it while
// holding the lock could block both for ever. Textures still held elsewhere live on through their
// shared pointers, and the next request paints a new one.
void ClearTextureCache() {
    WaitForPrepaint();
    std::lock_guard lock(CacheMutex());
    for (int i = 0; i < kCacheSlots; ++i) CacheOf(static_cast<CacheSlot>(i)).clear();
}

}  // namespace content
