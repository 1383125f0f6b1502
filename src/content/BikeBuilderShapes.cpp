/*
 * Generates smooth closed shapes and appends them to a mesh builder. The extrusion, ellipsoid,
 * tube and lathe functions fill a SurfaceGrid, rows of points whose columns wrap around, and pass
 * it to AddSmoothSurface, which orients the faces, averages the normals and writes vertices and
 * indices. The generators need not care about winding, but the surface has to be closed for the
 * orientation test to hold. The extrusion, ellipsoid and tube therefore collapse their first and
 * last rows to a point.
 */
#include "content/BikeBuilderShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace content::shapes {

using kv::Vector2;
using kv::Vector3;

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kDegenerateArea = 1e-12f;  // m^4, squared cross product below which a face is dropped

struct Tri {
    int a, b, c;
};

// Splits each cell into two triangles. Columns always join up, rows only with wrapRows: 3 rows of
// 4 columns give 16 triangles open and 24 wrapped.
std::vector<Tri> GridTriangles(const SurfaceGrid& g) {
    std::vector<Tri> tris;
    int rowBands = g.wrapRows ? g.rows : g.rows - 1;
    for (int r = 0; r < rowBands; ++r) {
        int r1 = (r + 1) % g.rows;
        for (int c = 0; c < g.cols; ++c) {
            int c1 = (c + 1) % g.cols;
            int p00 = r * g.cols + c, p01 = r * g.cols + c1, p10 = r1 * g.cols + c, p11 = r1 * g.cols + c1;
            tris.push_back({p00, p10, p11});
            tris.push_back({p00, p11, p01});
        }
    }
    return tris;
}

// The result is not normalised: its length is twice the triangle's area, which both the normal
// weighting and the degenerate test rely on.
Vector3 FaceCross(const SurfaceGrid& g, const Tri& t) {
    const Vector3 &a = g.points[t.a], &b = g.points[t.b], &c = g.points[t.c];
    return Vector3::Cross(b - a, c - a);
}

// Twice the signed volume (times three) of a closed surface: positive when the faces look outward.
float OrientedVolume(const SurfaceGrid& g, const std::vector<Tri>& tris) {
    float v = 0.0f;
    // Each term is six times the signed volume of the tetrahedron from the origin to the face.
    // What lies outside the shape cancels only on a closed surface; on an open one the sign would
    // depend on where it sits.
    for (const Tri& t : tris) v += Vector3::Dot(FaceCross(g, t), g.points[t.a]);
    return v;
}

// Shoelace centroid with x as z and y as height. The summed area is twice the real one, hence the
// divisor of 3 rather than 6, and its sign cancels, so either winding works. An outline with
// almost no area uses the mean of its points to avoid dividing by nearly zero.
Vector3 Centroid(const std::vector<Vector2>& poly) {
    float area = 0.0f, cz = 0.0f, cy = 0.0f;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
        float w = p.x * q.y - q.x * p.y;
        area += w, cz += (p.x + q.x) * w, cy += (p.y + q.y) * w;
    }
    if (std::fabs(area) < 1e-8f) {
        Vector2 m;
        for (const Vector2& p : poly) m += p;
        m = m / static_cast<float>(poly.size());
        return Vector3(0, m.y, m.x);
    }
    return Vector3(0, cy / (3.0f * area), cz / (3.0f * area));
}

// Catmull-Rom through the path's points, stepsPerSpan pieces between neighbours.
std::vector<Vector3> SmoothPath(const std::vector<Vector3>& path, int stepsPerSpan) {
    if (path.size() < 3 || stepsPerSpan <= 1) return path;
    std::vector<Vector3> out;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vector3 p0 = path[i == 0 ? 0 : i - 1], p1 = path[i], p2 = path[i + 1];
        // The end points stand in for the neighbours missing at either end, so the curve still
        // starts and finishes on the path.
        Vector3 p3 = path[std::min(i + 2, path.size() - 1)];
        for (int s = 0; s < stepsPerSpan; ++s) {
            float t = static_cast<float>(s) / stepsPerSpan, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    // The spans stop short of t = 1, where the next one begins, so the last point is added here: 3
    // points with 4 steps give 9.
    out.push_back(path.back());
    return out;
}

Vector3 AnyPerpendicular(const Vector3& d) {
    // Expects a unit vector. Near vertical, the cross product with up would shrink towards zero,
    // so right is used instead.
    Vector3 axis = std::fabs(d.y) < 0.9f ? Vector3::up : Vector3::right;
    return Vector3::Cross(d, axis).normalized();
}

}  // namespace

void AddSmoothSurface(kv::MeshBuilder& b, const SurfaceGrid& g) {
    // A grid too small to enclose anything, or with the wrong number of points, adds nothing. The
    // uvs are not checked here, so they must match the points one for one.
    if (g.rows < 2 || g.cols < 3 || g.points.size() != static_cast<size_t>(g.rows * g.cols)) return;
    std::vector<Tri> tris = GridTriangles(g);
    bool flip = OrientedVolume(g, tris) < 0.0f;
    std::vector<Vector3> normals(g.points.size(), Vector3::zero);
    for (Tri& t : tris) {
        if (flip) std::swap(t.b, t.c);
        Vector3 n = FaceCross(g, t);
        // Adding unnormalised crosses weights each face by its area, so slivers and collapsed
        // faces barely bend the normal.
        for (int i : {t.a, t.b, t.c}) normals[i] += n;
    }
    std::vector<uint32_t> ids(g.points.size());
    for (size_t i = 0; i < g.points.size(); ++i) {
        Vector3 n = normals[i].sqrMagnitude() > 0.0f ? normals[i].normalized() : Vector3::up;
        ids[i] = b.AddVertex(g.points[i], n, g.uvs[i]);
    }
    for (const Tri& t : tris)
        if (FaceCross(g, t).sqrMagnitude() > kDegenerateArea) b.AddIndices(ids[t.a], ids[t.b], ids[t.c]);
}

// Every pass replaces a corner with points a quarter of the way along its two edges, doubling the
// count: 4 corners become 8, then 16.
std::vector<Vector2> RoundCorners(const std::vector<Vector2>& polygon, int passes) {
    std::vector<Vector2> p = polygon;
    for (int k = 0; k < passes && p.size() >= 3; ++k) {
        std::vector<Vector2> q;
        q.reserve(p.size() * 2);
        for (size_t i = 0; i < p.size(); ++i) {
            const Vector2 &a = p[i], &c = p[(i + 1) % p.size()];
            q.push_back(a * 0.75f + c * 0.25f);
            q.push_back(a * 0.25f + c * 0.75f);
        }
        p = std::move(q);
    }
    return p;
}

void AddRoundedExtrusion(kv::MeshBuilder& b, const std::vector<Vector2>& profileZY, float halfWidth,
                         float topWidthFactor, const ExtrusionStyle& style) {
    if (profileZY.size() < 3) return;
    std::vector<Vector2> outline = RoundCorners(profileZY, style.cornerPasses);
    float zMin = outline[0].x, zMax = zMin, yMin = outline[0].y, yMax = yMin;
    for (const Vector2& p : outline) {
        zMin = std::min(zMin, p.x), zMax = std::max(zMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    // The floor keeps the divisions below finite when the outline is flat in one direction.
    float zs = std::max(zMax - zMin, 1e-4f), ys = std::max(yMax - yMin, 1e-4f);
    Vector3 c = Centroid(outline);

    // Rows from the left flank's centre round the left fillet, across, and round the right one.
    struct Row {
        float side, angle;  // angle 0 at the widest band, 90 degrees on the flank
    };
    std::vector<Row> rows;
    int steps = std::max(1, style.filletSteps);
    // With two fillet steps the angles run 90, 45, 0 on the left and 0, 45, 90 on the right, and
    // the band between the two zeros is the panel's edge face.
    for (int s = steps; s >= 0; --s) rows.push_back({-1.0f, 90.0f * s / steps});
    for (int s = 0; s <= steps; ++s) rows.push_back({1.0f, 90.0f * s / steps});

    SurfaceGrid g;
    g.cols = static_cast<int>(outline.size());
    g.rows = static_cast<int>(rows.size()) + 2;
    auto add = [&](const Vector3& p) {
        g.points.push_back(p);
        g.uvs.push_back({(p.z - zMin) / zs, (p.y - yMin) / ys});
    };
    auto widthAt = [&](float y) {
        // Width changes linearly with height: a half width of 0.1 and a top factor of 0.6 give
        // 0.08 halfway up.
        return halfWidth * kv::Mathf::Lerp(1.0f, topWidthFactor, (y - yMin) / ys);
    };
    for (int k = 0; k < g.cols; ++k) add(Vector3(-widthAt(c.y), c.y, c.z));
    for (const Row& row : rows) {
        float a = row.angle * kv::Mathf::Deg2Rad;
        for (const Vector2& p : outline) {
            float hw = widthAt(p.y);
            float r = std::min(hw * style.roundness, style.maxFilletRadius);
            Vector3 edge(0, p.y, p.x);
            Vector3 toCentre = c - edge;
            // Together with q.x this traces a quarter circle: at angle 0 the full outline at hw -
            // r, at 90 the full width with the outline drawn in by r. The 90% limit stops a narrow
            // outline from passing through its own centre.
            float inset = std::min(r * (1.0f - std::cos(a)), toCentre.magnitude() * 0.9f);
            Vector3 q =
                edge + (toCentre.sqrMagnitude() > 0.0f ? toCentre.normalized() * inset : Vector3::zero);
            q.x = row.side * ((hw - r) + r * std::sin(a));
            add(q);
        }
    }
    for (int k = 0; k < g.cols; ++k) add(Vector3(widthAt(c.y), c.y, c.z));
    AddSmoothSurface(b, g);
}

void AddRoundedBox(kv::MeshBuilder& b, const Vector3& center, const Vector3& size, float radius) {
    // Sizes must not be negative, since std::clamp needs its upper bound to be at least the lower
    // one.
    float r = std::clamp(radius, 0.0f, std::min({size.x, size.y, size.z}) * 0.5f);
    float hz = size.z * 0.5f, hy = size.y * 0.5f;
    std::vector<Vector2> rect = {{-hz, -hy}, {-hz, hy}, {hz, hy}, {hz, -hy}};
    // Cut each corner to the radius first, so one rounding pass gives a round corner of that size.
    std::vector<Vector2> cut;
    for (size_t i = 0; i < rect.size(); ++i) {
        const Vector2 &prev = rect[(i + 3) % 4], &p = rect[i], &next = rect[(i + 1) % 4];
        cut.push_back(p + (prev - p).normalized() * r);
        cut.push_back(p + (next - p).normalized() * r);
    }
    ExtrusionStyle st;
    // Chosen so that half width times roundness gives r back: a 0.2 m wide box with r = 0.03 gets
    // 0.3, and 0.1 * 0.3 = 0.03.
    st.roundness = size.x > 0.0f ? std::min(1.0f, 2.0f * r / size.x) : 1.0f;
    st.maxFilletRadius = r;
    st.cornerPasses = 1;
    st.filletSteps = 2;
    b.PushTransform(center);
    AddRoundedExtrusion(b, cut, size.x * 0.5f, 1.0f, st);
    b.PopTransform();
}

void AddEllipsoid(kv::MeshBuilder& b, const Vector3& center, const Vector3& radii, int segments, int rings) {
    SurfaceGrid g;
    g.cols = std::max(3, segments);
    g.rows = std::max(2, rings) + 1;
    for (int r = 0; r < g.rows; ++r) {
        // Latitude runs from -90 to 90 degrees, so four rings give five rows, and the first and
        // last shrink to the poles and close the surface.
        float lat = kv::Mathf::PI * (static_cast<float>(r) / (g.rows - 1) - 0.5f);
        for (int k = 0; k < g.cols; ++k) {
            float lon = kTau * k / g.cols;
            Vector3 unit(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            g.points.push_back(center + Vector3(unit.x * radii.x, unit.y * radii.y, unit.z * radii.z));
            g.uvs.push_back({static_cast<float>(k) / g.cols, static_cast<float>(r) / (g.rows - 1)});
        }
    }
    AddSmoothSurface(b, g);
}

void AddCurvedTube(kv::MeshBuilder& b, const std::vector<Vector3>& path, float radius, int sides,
                   int stepsPerSpan) {
    std::vector<Vector3> pts = SmoothPath(path, stepsPerSpan);
    if (pts.size() < 2) return;
    SurfaceGrid g;
    g.cols = std::max(3, sides);
    // Two extra rows of zero radius, one at each end, cap the tube.
    g.rows = static_cast<int>(pts.size()) + 2;
    // Rotation-minimising frame: carry the side vector along, bending it only as the path turns.
    Vector3 dir = (pts[1] - pts[0]).normalized();
    Vector3 side = AnyPerpendicular(dir);
    auto ring = [&](const Vector3& at, const Vector3& d, float v, float rad) {
        Vector3 up = Vector3::Cross(d, side).normalized();
        for (int k = 0; k < g.cols; ++k) {
            float a = kTau * k / g.cols;
            g.points.push_back(at + (side * std::cos(a) + up * std::sin(a)) * rad);
            g.uvs.push_back({static_cast<float>(k) / g.cols, v});
        }
    };
    ring(pts.front(), dir, 0.0f, 0.0f);
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 d = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        if (i > 0 && i + 1 < pts.size()) d = pts[i + 1] - pts[i - 1];
        if (d.sqrMagnitude() > 0.0f) d = d.normalized();
        // Removes the part of side that lies along the new direction, keeping the ring square to
        // the path without twisting it. If nothing is left, a fresh perpendicular is taken. This
        // must come before ring(), which reads side.
        side = (side - d * Vector3::Dot(side, d));
        side = side.sqrMagnitude() > 1e-8f ? side.normalized() : AnyPerpendicular(d);
        dir = d;
        ring(pts[i], d, static_cast<float>(i) / (pts.size() - 1), radius);
    }
    ring(pts.back(), dir, 1.0f, 0.0f);
    AddSmoothSurface(b, g);
}

void AddLatheX(kv::MeshBuilder& b, const std::vector<Vector2>& profileXR, int segments, float uvRadius) {
    if (profileXR.size() < 2) return;
    // A profile whose ends meet within 0.01 mm counts as closed; its repeated point is dropped and
    // the rows wrap, so the seam shares vertices and shades smoothly.
    bool closed = (profileXR.front() - profileXR.back()).sqrMagnitude() < 1e-10f;
    SurfaceGrid g;
    g.cols = std::max(3, segments);
    g.rows = static_cast<int>(profileXR.size()) - (closed ? 1 : 0);
    g.wrapRows = closed;
    // The texture is projected flat along x, with uvRadius reaching its edge. A radius of 0 puts
    // all points at the texture's centre.
    float uvScale = uvRadius > 0.0f ? 0.5f / uvRadius : 0.0f;
    for (int r = 0; r < g.rows; ++r) {
        const Vector2& p = profileXR[static_cast<size_t>(r)];
        for (int k = 0; k < g.cols; ++k) {
            float a = kTau * k / g.cols;
            Vector3 q(p.x, std::cos(a) * p.y, std::sin(a) * p.y);
            g.points.push_back(q);
            g.uvs.push_back({0.5f + q.z * uvScale, 0.5f + q.y * uvScale});
        }
    }
    AddSmoothSurface(b, g);
}

}  // namespace content::shapes
