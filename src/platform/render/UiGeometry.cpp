/*
 * Turns overlay canvases into one vertex list, one index list and batches that are ranges of
 * indices. Build visits the canvases, AddCanvas sets clip and tint per item, AddGraphic picks the
 * routine for the widget, and the shapes all end in AddPolygon, which appends to the last batch.
 * SetBatch must therefore run before the polygons that need its texture and clip. The clip, shadow
 * offset and colour override are members read further down the chain, so whoever sets them must
 * put them back. Atlas lookups that fail for lack of room raise overflow_, and the rest of the
 * frame is still built.
 */
#include "platform/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextureHandles.h"
#include "platform/render/UiShadow.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace kv {

namespace {

constexpr float kPi = 3.14159265358979f;

Affine2 ScaleMap(float s) {
    return {s, 0.0f, 0.0f, s, 0.0f, 0.0f};
}

Color32 ToColor32(const Color& c) {
    return c.ToColor32();
}

// Where a ray from c (inside or on the unit square) leaves the square.
Vector2 ExitPoint(Vector2 c, float angle) {
    Vector2 d(std::cos(angle), std::sin(angle));
    // Takes the nearest side the ray heads for: from (0.5, 0.5) at angle 0, t is 0.5 and the exit
    // is (1, 0.5).
    float t = 1e9f;
    // The 1e-6 margins matter for centres on an edge. From (0, 0) at a quarter turn, the cosine
    // comes out as a tiny non-zero number; without the margin a slightly negative one would give t
    // = 0 and the ray would end where it began.
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

// Radial fills: the fan's centre (fractions of the rect), the start angle and the full sweep
// (negative clockwise), for each method and origin.
bool HasBorder(const Sprite& s) {
    // x, y, z and w are the left, bottom, right and top borders, in the order AddSliced reads
    // them.
    return s.border.x > 0 || s.border.y > 0 || s.border.z > 0 || s.border.w > 0;
}

void RadialSetup(Image::FillMethod m, int origin, bool clockwise, Vector2* c, float* start, float* sweep) {
    // Keeps the table lookups below in range.
    origin = std::clamp(origin, 0, 3);
    float dir = clockwise ? -1.0f : 1.0f;
    if (m == Image::FillMethod::Radial360) {
        const float starts[4] = {-0.5f * kPi, kPi, 0.5f * kPi, 0.0f};  // bottom, left, top, right
        *c = {0.5f, 0.5f};
        *start = starts[origin];
        *sweep = dir * 2.0f * kPi;
        return;
    }
    if (m == Image::FillMethod::Radial180) {
        const Vector2 centers[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        // The direction from the edge's middle into the rect. The start lies a quarter turn to one
        // side of it, so the half turn stays inside: origin 0 clockwise starts at 180 degrees,
        // passes 90 and ends at 0.
        const float inward[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, kPi};
        *c = centers[origin];
        *start = inward[origin] + (clockwise ? 0.5f * kPi : -0.5f * kPi);
        *sweep = dir * kPi;
        return;
    }
    // Radial90, corners clockwise from the bottom-left; the quarter between the corner's two edges.
    const Vector2 corners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // The smaller angle of the corner's quarter. A counter-clockwise sweep starts there and a
    // clockwise one starts at the other end: origin 0 runs from 0 to 90 degrees, or from 90 to 0.
    const float lowest[4] = {0.0f, -0.5f * kPi, kPi, 0.5f * kPi};
    *c = corners[origin];
    *start = clockwise ? lowest[origin] + 0.5f * kPi : lowest[origin];
    *sweep = dir * 0.5f * kPi;
}

}  // namespace

// warned_ is left alone, so a missing sprite is logged once per object and not again on each
// Build. clip_ can stay too, as it is ignored while clipped_ is false.
void UiGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    quads_ = 0;
    overflow_ = false;
    clipped_ = false;
    offset_ = Vector2::zero;
    colorOverride_ = false;
}

void UiGeometry::Build(World& world) {
    Clear();
    EventSystem* es = world.GetSubsystem<EventSystem>();
    // Without an event system there is no canvas list, and the result stays empty.
    if (!es) return;
    for (Canvas* c : es->CanvasesInDrawOrder()) {
        if (c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay || !c->isActiveAndEnabled()) continue;
        AddCanvas(*c);
    }
    // Added last, so the open list covers the canvases.
    if (Dropdown* d = es->popup(); d && d->isExpanded()) AddDropdownList(*d);
}

// Makes the last batch fit the given texture and the current clip. It continues that batch if both
// match, so atlas sprites and glyphs in a row share one draw.
void UiGeometry::SetBatch(const Texture* texture) {
    if (!batches_.empty()) {
        UiBatch& b = batches_.back();
        // The rects are compared only when both are clipped; otherwise clip_ has no meaning.
        bool sameClip = b.clipped == clipped_ && (!clipped_ || b.clip == clip_);
        if (b.texture == texture && sameClip) return;
        // Nothing was drawn with this batch yet, so it is retargeted and leaves no empty draw
        // behind. Its firstIndex is still right, since no indices came after it.
        if (b.indexCount == 0) {
            b.texture = texture, b.clipped = clipped_, b.clip = clip_;
            return;
        }
    }
    UiBatch b;
    b.texture = texture;
    b.clipped = clipped_;
    b.clip = clip_;
    b.firstIndex = indices_.size();
    batches_.push_back(b);
}

void UiGeometry::AddCanvas(const Canvas& canvas) {
    float scale = canvas.scaleFactor();
    // Selectables tint their target graphic by state; focused input fields show a caret.
    std::vector<std::pair<const Graphic*, Color>> tints;
    // Holds pointers for this canvas; AddGraphic looks them up while the draw list below is
    // walked.
    caretTexts_.clear();
    for (Selectable* s : canvas.gameObject()->GetComponentsInChildren<Selectable>()) {
        if (Graphic* g = s->targetGraphic.get()) tints.emplace_back(g, s->CurrentTint());
        if (auto* f = dynamic_cast<InputField*>(s); f && f->isFocused() && f->textComponent)
            caretTexts_.push_back(f->textComponent.get());
    }
    for (const Canvas::DrawItem& item : canvas.BuildDrawList()) {
        // Graphics that no selectable targets stay untinted. If several target the same graphic,
        // the last one found wins.
        Color tint = Color::white;
        for (auto& [g, t] : tints)
            if (g == item.graphic) tint = t;
        // Clips arrive in canvas units and batches store pixels: at scale 2, (10, 20, 100, 50)
        // becomes (20, 40, 200, 100).
        clipped_ = item.clipped;
        clip_ = item.clipped ? Rect(item.clip.x * scale, item.clip.y * scale, item.clip.width * scale,
                                    item.clip.height * scale)
                             : Rect();
        AddGraphic(item, scale, tint);
    }
    // Keeps the last item's clip from leaking into whatever is added next.
    clipped_ = false;
}

void UiGeometry::AddGraphic(const Canvas::DrawItem& item, float canvasScale, const Color& tint) {
    const Graphic* g = item.graphic;
    if (!g) return;
    // The item's own transform applies first, then the canvas scale, so rects stay in local units
    // until a vertex is made.
    Affine2 toPx = ScaleMap(canvasScale) * item.layout.toCanvas;
    Color c = g->color() * tint;
    // A fully transparent graphic also loses its shadow and its caret.
    if (c.a <= 0.0f) return;
    // Text is handed the tint alone because its glyphs bring their own colours from the runs; the
    // others take the combined colour.
    auto draw = [&]() {
        if (auto* img = dynamic_cast<const Image*>(g))
            AddImage(*img, toPx, item.layout.rect, c);
        else if (auto* raw = dynamic_cast<const RawImage*>(g))
            AddRawImage(*raw, toPx, item.layout.rect, c);
        else if (auto* txt = dynamic_cast<const Text*>(g))
            AddText(*txt, toPx, item.layout.rect, tint);
    };
    // The shadow goes first so that the graphic covers it. It redraws the same shape with a
    // shifted position and a replaced colour.
    const UiShadow* shadow = g->GetComponent<UiShadow>();
    if (shadow && shadow->enabled()) {
        colorOverride_ = true;
        // The shadow fades with its graphic: effect alpha 0.5 on a graphic at 0.5 gives 0.25.
        overrideColor_ = shadow->effectColor.WithAlpha(shadow->effectColor.a * c.a);
        Vector2 d = shadow->effectDistance * canvasScale;
        std::vector<Vector2> offsets = {d};
        // An outline is four copies, one towards each diagonal, so the graphic is built five times
        // in all.
        if (shadow->outline) offsets = {d, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        for (const Vector2& o : offsets) {
            offset_ = o;
            draw();
        }
        // Both must be back to neutral before the real pass, or it would come out as one more
        // shadow.
        offset_ = Vector2::zero;
        colorOverride_ = false;
    }
    draw();
    // Drawn after the text and without an offset. The cast relies on caretTexts_ holding nothing
    // but text components.
    if (std::find(caretTexts_.begin(), caretTexts_.end(), g) != caretTexts_.end())
        AddCaret(static_cast<const Text&>(*g), toPx, item.layout.rect, c);
}

// ---------------------------------------------------------------- primitives

void UiGeometry::AddPolygon(const std::vector<Corner>& fan, const Color& c) {
    // Fewer than three corners have no area, and the unsigned size() - 2 below would wrap for
    // fewer than two.
    if (fan.size() < 3) return;
    if (batches_.empty()) SetBatch(nullptr);
    Color32 col = ToColor32(colorOverride_ ? overrideColor_ : c);
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    // The offset is added after the transform, so a shadow falls the same way however its graphic
    // is rotated.
    for (const Corner& k : fan)
        vertices_.push_back({k.p.x + offset_.x, k.p.y + offset_.y, 0.0f, k.uv.x, k.uv.y, col});
    // Every triangle shares corner 0: four corners give (0,1,2) and (0,2,3), six indices.
    for (uint32_t i = 1; i + 1 < fan.size(); ++i)
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    batches_.back().indexCount += (fan.size() - 2) * 3;
    // Counts two triangles as a quad and rounds up: 3 or 4 corners count as 1, 5 corners as 2.
    quads_ += static_cast<int>(fan.size() - 2 + 1) / 2;
}

void UiGeometry::AddRect(const Affine2& toPx, const Rect& r, const AtlasRect& uv, const Color& c) {
    // Empty and inverted rects draw nothing, so callers need not test for them.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    AddPolygon({{toPx.MultiplyPoint({r.xMin(), r.yMin()}), {uv.u0, uv.v0}},
                {toPx.MultiplyPoint({r.xMin(), r.yMax()}), {uv.u0, uv.v1}},
                {toPx.MultiplyPoint({r.xMax(), r.yMax()}), {uv.u1, uv.v1}},
                {toPx.MultiplyPoint({r.xMax(), r.yMin()}), {uv.u1, uv.v0}}},
               c);
}

const Sprite* UiGeometry::FindSprite(const std::string& name) {
    // An empty name is an ordinary plain-colour image, so it gets no warning.
    if (name.empty()) return nullptr;
    const Sprite* s = SpriteLibrary::Find(name);
    // insert reports true the first time a name goes in, which limits the log to one line per
    // name.
    if (!s && warned_.insert(name).second)
        Log::Warning("UI: no sprite named \"", name, "\"; drawing its colour.");
    return s;
}

// ---------------------------------------------------------------- images

void UiGeometry::AddImage(const Image& img, const Affine2& toPx, const Rect& rect, const Color& c) {
    const Sprite* sprite = FindSprite(img.sprite);
    // Without a sprite the image is drawn from the atlas's white block, so it can share a batch
    // with its neighbours.
    AtlasRect uv = atlas_.white();
    const Texture* tex = nullptr;
    if (sprite) {
        // A sprite the atlas cannot take is drawn from its own texture with full coordinates, at
        // the price of a separate batch.
        if (!atlas_.FindSprite(*sprite->texture, &uv)) {
            // Being too large is not an overflow by itself; what counts is whether the atlas has
            // run out of room.
            overflow_ |= atlas_.full();
            tex = sprite->texture.get();
            uv = {0.0f, 0.0f, 1.0f, 1.0f};
        }
    }
    SetBatch(tex);
    Rect r = rect;
    // Shrinks the longer side and keeps the centre: a square sprite in a 200 by 100 rect is drawn
    // 100 by 100, moved in by 50. Sliced and tiled images ignore the setting.
    if (sprite && img.preserveAspect &&
        (img.type == Image::Type::Simple || img.type == Image::Type::Filled)) {
        float aspect = static_cast<float>(sprite->texture->width()) / std::max(1, sprite->texture->height());
        float w = r.width, h = r.height;
        if (w / std::max(h, 1e-4f) > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        r = Rect(r.center().x - w * 0.5f, r.center().y - h * 0.5f, w, h);
    }
    // With no artwork to slice or repeat, those two types become a plain rect; a fill still cuts
    // the shape.
    if (!sprite) {
        if (img.type == Image::Type::Filled)
            AddFilled(img, uv, toPx, r, c);
        else
            AddRect(toPx, r, uv, c);
        return;
    }
    switch (img.type) {
        case Image::Type::Simple:
            AddRect(toPx, r, uv, c);
            break;
        case Image::Type::Sliced:
            AddSliced(*sprite, uv, toPx, r, c);
            break;
        case Image::Type::Tiled:
            AddTiled(*sprite, uv, toPx, r, c);
            break;
        case Image::Type::Filled:
            // A bar with borders is sliced over its full rect and then cut to the filled part, so
            // the corners keep their size as the amount changes. Radial fills ignore the borders.
            if (HasBorder(*sprite) && (img.fillMethod == Image::FillMethod::Horizontal ||
                                       img.fillMethod == Image::FillMethod::Vertical)) {
                float f = img.fillAmount();
                if (f <= 0.0f) break;
                Rect keep = r;
                // Origin 1 fills from the right or the top. A 200-wide bar at 0.25 then keeps its
                // last 50 units.
                bool fromFar = img.fillOrigin == 1;
                if (img.fillMethod == Image::FillMethod::Horizontal) {
                    keep.width = r.width * f;
                    if (fromFar) keep.x = r.xMax() - keep.width;
                } else {
                    keep.height = r.height * f;
                    if (fromFar) keep.y = r.yMax() - keep.height;
                }
                AddSliced(*sprite, uv, toPx, r, c, &keep);
            } else {
                AddFilled(img, uv, toPx, r, c);
            }
            break;
    }
}

void UiGeometry::AddSliced(const Sprite& s, const AtlasRect& uv, const Affine2& toPx, const Rect& r,
                           const Color& c, const Rect* clip) {
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    // Border texels are divided by this to get canvas units; a missing or negative value counts as
    // 1.
    float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;
    float l = s.border.x / ppu, b = s.border.y / ppu, rr = s.border.z / ppu, t = s.border.w / ppu;
    // Borders larger than the rect shrink together so the corners still meet.
    if (l + rr > r.width && l + rr > 0.0f) {
        // Borders of 20 and 20 in a width of 30 give k = 0.75 and become 15 each; the middle
        // column then has no width and is skipped.
        float k = r.width / (l + rr);
        l *= k, rr *= k;
    }
    if (b + t > r.height && b + t > 0.0f) {
        float k = r.height / (b + t);
        b *= k, t *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    // The texture cuts use the original border, not the shrunken one, so a squeezed corner still
    // shows all of its artwork. A border of 16 on a 64-texel sprite cuts at a quarter of the
    // range.
    float us[4] = {uv.u0, uv.u0 + du * s.border.x / tw, uv.u1 - du * s.border.z / tw, uv.u1};
    float vs[4] = {uv.v0, uv.v0 + dv * s.border.y / th, uv.v1 - dv * s.border.w / th, uv.v1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
            // Drops the cells of absent borders and of a middle squeezed to nothing. It also keeps
            // the divisions by x1 - x0 and y1 - y0 below from dividing by zero.
            if (x1 <= x0 || y1 <= y0) continue;
            AtlasRect cell{us[i], vs[j], us[i + 1], vs[j + 1]};
            if (clip) {
                // The cell cut to the clip, its texture coordinates cut in proportion.
                float cx0 = std::max(x0, clip->xMin()), cx1 = std::min(x1, clip->xMax());
                float cy0 = std::max(y0, clip->yMin()), cy1 = std::min(y1, clip->yMax());
                if (cx1 <= cx0 || cy1 <= cy0) continue;
                auto lerp = [](float from, float to, float f) { return from + (to - from) * f; };
                // A cell from 0 to 100 cut at 25 ends a quarter of the way through its texture
                // range.
                cell = {lerp(us[i], us[i + 1], (cx0 - x0) / (x1 - x0)),
                        lerp(vs[j], vs[j + 1], (cy0 - y0) / (y1 - y0)),
                        lerp(us[i], us[i + 1], (cx1 - x0) / (x1 - x0)),
                        lerp(vs[j], vs[j + 1], (cy1 - y0) / (y1 - y0))};
                // Must follow the line above, which still needs the uncut edges.
                x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
            }
            AddRect(toPx, Rect::MinMaxRect(x0, y0, x1, y1), cell, c);
        }
}

// Repeats the sprite as separate quads from the bottom-left. Texture wrapping would not do, since
// a sprite in the atlas has other sprites around it.
void UiGeometry::AddTiled(const Sprite& s, const AtlasRect& uv, const Affine2& toPx, const Rect& r,
                          const Color& c) {
    float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;
    float tw = s.texture->width() / ppu, th = s.texture->height() / ppu;
    if (tw <= 0.0f || th <= 0.0f) return;
    // Guard against absurd tile counts from tiny sprites in huge rects.
    if ((r.width / tw) * (r.height / th) > 4096.0f) {
        AddRect(toPx, r, uv, c);
        return;
    }
    // The small margin stops rounding in the running sum from adding a sliver of a tile at the far
    // edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-3f; y += th) {
        float h = std::min(th, r.yMax() - y);
        for (float x = r.xMin(); x < r.xMax() - 1e-3f; x += tw) {
            float w = std::min(tw, r.xMax() - x);
            // The last row and column are cropped, not squeezed: width 100 with tiles of 40 gives
            // 40, 40 and 20, the last showing the left half of the sprite.
            AtlasRect part{uv.u0, uv.v0, uv.u0 + (uv.u1 - uv.u0) * w / tw, uv.v0 + (uv.v1 - uv.v0) * h / th};
            AddRect(toPx, Rect(x, y, w, h), part, c);
        }
    }
}

void UiGeometry::AddFilled(const Image& img, const AtlasRect& uv, const Affine2& toPx, const Rect& r,
                           const Color& c) {
    float f = img.fillAmount();
    if (f <= 0.0f) return;
    // Maps a fraction of the rect to a pixel and to the matching texture point, so a partial fill
    // crops the picture without stretching it.
    auto point = [&](Vector2 n) {
        Vector2 local(r.xMin() + n.x * r.width, r.yMin() + n.y * r.height);
        return Corner{toPx.MultiplyPoint(local),
                      {uv.u0 + (uv.u1 - uv.u0) * n.x, uv.v0 + (uv.v1 - uv.v0) * n.y}};
    };
    auto part = [&](float x0, float y0, float x1, float y1) {
        AddPolygon({point({x0, y0}), point({x0, y1}), point({x1, y1}), point({x1, y0})}, c);
    };
    if (img.fillMethod == Image::FillMethod::Horizontal) {
        if (img.fillOrigin == 1)
            part(1.0f - f, 0.0f, 1.0f, 1.0f);
        else
            part(0.0f, 0.0f, f, 1.0f);
        return;
    }
    if (img.fillMethod == Image::FillMethod::Vertical) {
        if (img.fillOrigin == 1)
            part(0.0f, 1.0f - f, 1.0f, 1.0f);
        else
            part(0.0f, 0.0f, 1.0f, f);
        return;
    }
    Vector2 center;
    float start, sweep;
    RadialSetup(img.fillMethod, img.fillOrigin, img.fillClockwise, &center, &start, &sweep);
    // The whole rect is covered, so one quad replaces the fan.
    if (f >= 1.0f && img.fillMethod == Image::FillMethod::Radial360) {
        part(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    // sweep is the full turn of the method; span is the part of it to fill, kept positive, with
    // the direction in sign.
    float span = std::fabs(sweep) * f, sign = sweep < 0.0f ? -1.0f : 1.0f;
    // Rect corners met along the way become fan points, in sweep order.
    std::vector<std::pair<float, Vector2>> along;
    for (Vector2 k : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
        Vector2 d = k - center;
        // For Radial90 the centre is itself a corner and has no direction from itself.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x);
        // How far the sweep turns before it meets this corner, brought into 0 to 2 pi. For a
        // clockwise Radial360 from the bottom, the start is -90 degrees: the bottom-left corner at
        // -135 gives 45, and the bottom-right at -45 gives 315.
        float param = std::fmod(sign * (a - start), 2.0f * kPi);
        if (param < 0.0f) param += 2.0f * kPi;
        // Corners at either end of the sweep are left out because ExitPoint already yields them.
        if (param > 1e-5f && param < span - 1e-5f) along.emplace_back(param, k);
    }
    std::sort(along.begin(), along.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Centre, start of the sweep, corners passed, end of the sweep. The same fill at a quarter
    // gives (0.5, 0.5), (0.5, 0), (0, 0) and (0, 0.5).
    std::vector<Corner> fan = {point(center), point(ExitPoint(center, start))};
    for (auto& [p, k] : along) fan.push_back(point(k));
    fan.push_back(point(ExitPoint(center, start + sign * span)));
    AddPolygon(fan, c);
}

void UiGeometry::AddRawImage(const RawImage& img, const Affine2& toPx, const Rect& rect, const Color& c) {
    // A zero or unresolved handle falls back to a plain rect in the image's colour.
    std::shared_ptr<Texture> tex = img.texture ? TextureHandles::Get(img.texture) : nullptr;
    if (!tex) {
        SetBatch(nullptr);
        AddRect(toPx, rect, atlas_.white(), c);
        return;
    }
    // The batch stores a bare pointer, so the texture needs an owner other than this local until
    // the batches are drawn.
    SetBatch(tex.get());
    const Rect& u = img.uvRect;
    AddRect(toPx, rect, {u.x, u.y, u.x + u.width, u.y + u.height}, c);
}

// ---------------------------------------------------------------- text

void UiGeometry::AddText(const Text& text, const Affine2& toPx, const Rect& rect, const Color& tint) {
    if (!fonts_.regular || text.text().empty()) return;
    SetBatch(nullptr);
    std::vector<TextRun> runs = text.Runs();
    TextBox box;
    box.anchor = text.alignment;
    box.lineSpacing = text.lineSpacing;
    // True for no rotation or skew and an equal, positive scale on both axes; pixel snapping makes
    // sense only then.
    bool aligned = std::fabs(toPx.b) < 1e-5f && std::fabs(toPx.c) < 1e-5f && toPx.a > 0.0f &&
                   std::fabs(toPx.a - toPx.d) < 1e-4f * toPx.a;
    // The average scale from local units to pixels: a uniform scale of 2 has determinant 4, so k
    // is 2.
    float k = std::sqrt(std::fabs(toPx.Determinant()));
    // Text collapsed to nothing is skipped, which also protects the division by k below.
    if (k < 1e-5f) return;
    if (aligned) {
        Vector2 lo = toPx.MultiplyPoint(rect.min()), hi = toPx.MultiplyPoint(rect.max());
        box.rect = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        box.snapToPixels = true;
    } else {
        box.rect = Rect(rect.x * k, rect.y * k, rect.width * k, rect.height * k);
        box.snapToPixels = false;
    }
    box.pixelScale = k;
    std::vector<LaidGlyph> glyphs;
    // On failure the glyphs that were laid out are still drawn.
    if (!TextLayout::Layout(runs, box, fonts_, atlas_, &glyphs)) overflow_ = true;
    // Undoes the k that the unaligned box was enlarged by, then applies the real transform. With k
    // = 2, local x 10 is laid out at 20 and returns to 10 before toPx.
    Affine2 fromLayout = aligned ? Affine2() : toPx * Affine2{1.0f / k, 0.0f, 0.0f, 1.0f / k, 0.0f, 0.0f};
    for (const LaidGlyph& g : glyphs) {
        Color gc = g.color * tint;
        // Shadow glyphs keep their own alpha, so a faded run casts a fainter shadow.
        if (colorOverride_) gc = overrideColor_.WithAlpha(overrideColor_.a * g.color.a);
        auto at = [&](float x, float y) { return fromLayout.MultiplyPoint({x, y}); };
        // AddPolygon would replace gc with the plain override colour, so the flag is off for this
        // one call and then restored for the next glyph.
        bool keep = colorOverride_;
        colorOverride_ = false;
        // shear moves the two top corners sideways, which slants the glyph while its base stays
        // put.
        AddPolygon({{at(g.min.x, g.min.y), {g.uv.u0, g.uv.v0}},
                    {at(g.min.x + g.shear, g.max.y), {g.uv.u0, g.uv.v1}},
                    {at(g.max.x + g.shear, g.max.y), {g.uv.u1, g.uv.v1}},
                    {at(g.max.x, g.min.y), {g.uv.u1, g.uv.v0}}},
                   gc);
        colorOverride_ = keep;
    }
}

// Shows the caret for the first 0.55 of each second. The text is laid out again in local units
// just to measure its extent; the glyphs are thrown away.
void UiGeometry::AddCaret(const Text& text, const Affine2& toPx, const Rect& rect, const Color& c) {
    // Blinks on the real clock, so it also blinks while the game is paused.
    if (std::fmod(Time::realtimeSinceStartup(), 1.0f) > 0.55f || !fonts_.regular) return;
    TextBox box;
    box.anchor = text.alignment;
    box.rect = rect;
    box.pixelScale = 1.0f;
    box.snapToPixels = false;
    std::vector<LaidGlyph> glyphs;
    Vector2 extent;
    TextLayout::Layout(text.Runs(), box, fonts_, atlas_, &glyphs, &extent);
    // The alignment modulo 3 is the column: 0 left, 1 centre, otherwise right.
    int col = static_cast<int>(text.alignment) % 3;
    // The end of the text: in a rect from 0 to 200 with an extent of 60, that is 60 when
    // left-aligned, 130 when centred and 200 when right-aligned.
    float x = col == 0 ? rect.xMin() + extent.x : col == 1 ? rect.center().x + extent.x * 0.5f : rect.xMax();
    float h = text.fontSize * 1.1f;
    float y = rect.center().y - h * 0.5f;
    // Needed even though text uses the atlas: for an empty field AddText returns before choosing a
    // batch, and the last one may belong to another texture.
    SetBatch(nullptr);
    // The width is 8 percent of the font size but at least 2: size 50 gives 4, size 20 gives 2.
    AddRect(toPx, Rect(x + 1.0f, y, std::max(2.0f, text.fontSize * 0.08f), h), atlas_.white(), c);
}

void UiGeometry::AddDropdownList(const Dropdown& d) {
    Canvas* canvas = d.gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    float scale = canvas->scaleFactor();
    Affine2 toPx = ScaleMap(scale);
    Rect list = d.ListRect();
    const Sprite* panel = SpriteLibrary::Find("dropdown_list");
    AtlasRect uv = atlas_.white();
    // The list is not held inside any mask of the canvas it belongs to.
    clipped_ = false;
    SetBatch(nullptr);
    // Soft shadow, then the list, then a highlight under the chosen row.
    AddRect(toPx, Rect(list.x + 6, list.y - 8, list.width, list.height), uv, Color(0, 0, 0, 0.35f));
    // A panel that gets no place in the atlas is replaced by a flat colour, so shadow, list and
    // highlight stay in one batch.
    if (panel && atlas_.FindSprite(*panel->texture, &uv))
        AddSliced(*panel, uv, toPx, list, Color::white);
    else
        AddRect(toPx, list, atlas_.white(), Color(0.10f, 0.12f, 0.20f, 0.97f));
    int size = d.captionText ? d.captionText->fontSize : 28;
    for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
        Rect row = d.OptionRect(i);
        bool chosen = i == d.value();
        if (chosen)
            AddRect(toPx, Rect(row.x + 4, row.y + 2, row.width - 8, row.height - 4), atlas_.white(),
                    Color(1.0f, 0.72f, 0.05f, 1.0f));
        TextStyle style;
        style.size = size;
        style.bold = chosen;
        style.color = chosen ? Color(0.08f, 0.08f, 0.12f, 1.0f) : Color::white;
        TextBox box;
        // Text boxes are in pixels, unlike the rects passed with toPx, so the scale is applied
        // here. The text is inset by 16 canvas units at both ends.
        box.rect =
            Rect(row.x * scale + 16 * scale, row.y * scale, (row.width - 32) * scale, row.height * scale);
        box.anchor = TextAnchor::MiddleLeft;
        box.pixelScale = scale;
        // Options stay on one line however long they are.
        box.wrap = false;
        std::vector<LaidGlyph> glyphs;
        if (!TextLayout::Layout({TextRun{d.options[static_cast<size_t>(i)].text, style}}, box, fonts_, atlas_,
                                &glyphs))
            overflow_ = true;
        SetBatch(nullptr);
        // The glyph corners are already in pixels, so they go in without a transform.
        for (const LaidGlyph& g : glyphs)
            AddPolygon({{{g.min.x, g.min.y}, {g.uv.u0, g.uv.v0}},
                        {{g.min.x, g.max.y}, {g.uv.u0, g.uv.v1}},
                        {{g.max.x, g.max.y}, {g.uv.u1, g.uv.v1}},
                        {{g.max.x, g.min.y}, {g.uv.u1, g.uv.v0}}},
                       g.color);
    }
}

}  // namespace kv
