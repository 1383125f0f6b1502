#pragma once
// Generated textures of the art kit. Each is made once on first use (or by a prepaint) and shared
// afterwards; safe to call from any thread.
#include <memory>

#include "platform/render/Texture2D.h"

namespace content {

// Body paint schemes (Paints()): base colour, a racing stripe along the flanks and a pinstripe.
std::shared_ptr<kv::Texture2D> PaintTexture(int paint);
// Wheel rims (RimStyles()): a round pattern laid on the rim discs.
std::shared_ptr<kv::Texture2D> RimTexture(int rim);
// Rider leathers, one scheme per bike index (matched to the bike's stock paint).
std::shared_ptr<kv::Texture2D> RiderSuitTexture(int bikeIndex);
int RiderSuitCount();

enum class Surface {
    Asphalt,
    Kerb,
    Grass,
    Sand,
    Concrete,
    Dirt,
    Checker,
    Crowd,
    TyreWall,
    Armco,
    Water,
    Gravel
};
std::shared_ptr<kv::Texture2D> SurfaceTexture(Surface surface);
// Building fronts: 0 glass tower, 1 brick, 2 concrete block, 3 beach hut; night lights the windows.
std::shared_ptr<kv::Texture2D> FacadeTexture(int style, bool night);
int FacadeStyleCount();
// Trackside advertising boards for made-up brands.
std::shared_ptr<kv::Texture2D> BillboardTexture(int brand);
int BillboardCount();

// Starts painting the textures a race track is built from (surfaces, building fronts, boards) on
// worker threads and returns at once; a later call for one of them waits for its painting instead
// of painting it again. Called when a load starts, so the painting runs while the loading bar moves.
void PrepaintRaceKit();
// Blocks until every prepaint started so far is done.
void WaitForPrepaint();

// Forgets every texture made so far (textures still held elsewhere live on); the next call paints
// afresh. For benchmarks of the painting.
void ClearTextureCache();

}  // namespace content
