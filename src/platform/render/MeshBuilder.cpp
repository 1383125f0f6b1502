/*
 * Builds triangle meshes from simple shapes and collects them until Build copies the result into a
 * Mesh. Shape methods compute points in local space and pass them through AddTriangle and AddQuad,
 * or directly through AddVertex and AddIndices, which apply the current transform, colour and
 * submesh. These settings therefore have to be made before a shape is added and do not alter
 * earlier geometry. Where the winding of a face is not known in advance, a method compares it with
 * an outward hint direction and reorders the corners.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr float kTau = 6.28318530718f;

// Flips b/c of a triangle or b/d of a quad so that its face turns towards hint.
bool Facing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& hint) {
    // Only tests the winding; the caller reorders the corners and their texture coordinates. A
    // triangle without area gives 0 and counts as facing the hint.
    return Vector3::Dot(Vector3::Cross(b - a, c - a), hint) >= 0.0f;
}

}  // namespace

// At least one index list is created, so a count of 0 still leaves submesh 0 to write to.
MeshBuilder::MeshBuilder(int submeshes) : indices_(static_cast<size_t>(std::max(1, submeshes))) {}

// Negative numbers select submesh 0. Lists skipped by a jump are created empty, so going from 0 to
// 3 leaves 1 and 2 without triangles.
void MeshBuilder::SetSubmesh(int submesh) {
    submesh_ = std::max(0, submesh);
    if (submesh_ >= static_cast<int>(indices_.size())) indices_.resize(static_cast<size_t>(submesh_) + 1);
}

// The new matrix applies first and the older ones after it, so nested parts are placed relative to
// their parent.
void MeshBuilder::PushTransform(const Matrix4x4& m) {
    stack_.push_back(transform_);
    transform_ = transform_ * m;
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1)
    // the direction (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    normalMatrix_ = transform_.inverse().transpose();
}

void MeshBuilder::PushTransform(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    PushTransform(Matrix4x4::TRS(position, rotation, scale));
}

// An extra pop leaves the transform alone. The normal matrix is recomputed because the stack saves
// only the transform.
void MeshBuilder::PopTransform() {
    if (stack_.empty()) return;
    transform_ = stack_.back();
    stack_.pop_back();
    normalMatrix_ = transform_.inverse().transpose();
}

Vector3 MeshBuilder::ToWorldDir(const Vector3& n) const {
    return normalMatrix_.MultiplyVector(n).normalized();
}

// The four arrays grow together, which keeps their lengths equal as Mesh::IsValid requires. The
// returned index counts across all submeshes, since they share one vertex array.
uint32_t MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    positions_.push_back(ToWorld(p));
    normals_.push_back(ToWorldDir(n));
    uvs_.push_back(uv);
    colors_.push_back(color_);
    return static_cast<uint32_t>(positions_.size() - 1);
}

// Appends to the submesh chosen last. Under scale (-1, 1, 1) the determinant is -1, so 0, 1, 2 is
// stored as 0, 2, 1 and the face still points outwards.
void MeshBuilder::AddIndices(uint32_t a, uint32_t b, uint32_t c) {
    auto& list = indices_[static_cast<size_t>(submesh_)];
    // A mirroring transform turns the winding around.
    if (transform_.determinant() < 0.0f) std::swap(b, c);
    list.insert(list.end(), {a, b, c});
}

// Each triangle gets three vertices of its own with one common normal, which gives flat shading.
// The normal is taken before the transform because AddVertex transforms it.
void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& uva,
                              const Vector2& uvb, const Vector2& uvc) {
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    uint32_t i0 = AddVertex(a, n, uva), i1 = AddVertex(b, n, uvb), i2 = AddVertex(c, n, uvc);
    AddIndices(i0, i1, i2);
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector2& uva, const Vector2& uvb, const Vector2& uvc, const Vector2& uvd) {
    // Summing both halves gives one normal for a slightly bent quad, and still gives a direction
    // if one half has no area.
    Vector3 n = (Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a)).normalized();
    uint32_t i0 = AddVertex(a, n, uva), i1 = AddVertex(b, n, uvb), i2 = AddVertex(c, n, uvc),
             i3 = AddVertex(d, n, uvd);
    // The quad is split along the diagonal from a to c, so the corners must run in order around
    // the edge.
    AddIndices(i0, i1, i2);
    AddIndices(i0, i2, i3);
}

// Makes a fan from the first point, so five points give three triangles. The outline should be
// convex, and uvs needs at least as many entries as pts.
void MeshBuilder::AddFlatPolygon(const std::vector<Vector3>& pts, const std::vector<Vector2>& uvs) {
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        AddTriangle(pts[0], pts[i], pts[i + 1], uvs[0], uvs[i], uvs[i + 1]);
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size) {
    AddTaperedBox(center, size, 1.0f, 1.0f);
}

void MeshBuilder::AddTaperedBox(const Vector3& center, const Vector3& size, float taperX, float taperZ) {
    Vector3 h = size * 0.5f;
    // Corners: bottom at full size, top scaled by the taper.
    auto corner = [&](int sx, int sy, int sz) {
        // Only the top corners are narrowed: with size.x 4 and taperX 0.5 the bottom reaches 2 to
        // each side and the top 1. A taper of 0 draws the top together along that axis.
        float fx = sy > 0 ? taperX : 1.0f, fz = sy > 0 ? taperZ : 1.0f;
        return center + Vector3(sx * h.x * fx, sy * h.y, sz * h.z * fz);
    };
    struct Face {
        int n[3];
        int u[3];
        int v[3];
    };
    // Outward normal n, texture axes with Cross(v, u) == n so the face reads upright from outside.
    const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        Vector3 p[4];
        // Bottom left, top left, top right, bottom right: clockwise from outside, as the mesh's
        // front faces require.
        int signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k) {
            int s[3];
            // The three axes each fill a different component, so every sign ends up as 1 or -1.
            // For the +x face with both signs -1 the result is (1, -1, -1).
            for (int i = 0; i < 3; ++i) s[i] = f.n[i] + f.u[i] * signs[k][0] + f.v[i] * signs[k][1];
            p[k] = corner(s[0], s[1], s[2]);
        }
        Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // With a positive scale the texture follows the transformed position instead of filling
        // each face, so neighbouring boxes continue the same pattern. A coordinate of 3 at scale 2
        // gives 1.5.
        if (uvScale_ > 0.0f) {
            Vector3 ua(float(f.u[0]), float(f.u[1]), float(f.u[2])),
                va(float(f.v[0]), float(f.v[1]), float(f.v[2]));
            for (int k = 0; k < 4; ++k) {
                Vector3 w = ToWorld(p[k]);
                uv[k] = {Vector3::Dot(w, ua) / uvScale_, Vector3::Dot(w, va) / uvScale_};
            }
        }
        AddQuad(p[0], p[1], p[2], p[3], uv[0], uv[1], uv[2], uv[3]);
    }
}

void MeshBuilder::AddCylinder(const Vector3& base, float radius, float height, int segments, bool caps,
                              bool smooth) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(3, segments);
    auto at = [&](int i, float y) {
        float a = kTau * i / segments;
        return base + Vector3(std::cos(a) * radius, y, std::sin(a) * radius);
    };
    for (int i = 0; i < segments; ++i) {
        // For a positive height this order makes the side face away from the axis, so no winding
        // test is needed.
        Vector3 a = at(i, 0), b = at(i, height), c = at(i + 1, height), d = at(i + 1, 0);
        float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        if (!smooth) {
            AddQuad(a, b, c, d, {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
            continue;
        }
        // Normals point straight out from the axis. Neighbouring segments repeat their edge
        // vertices but compute matching normals there, so the side looks round, while u can still
        // end at 1 where the next turn would begin at 0.
        Vector3 n0 = (a - base - Vector3(0, a.y - base.y, 0)).normalized();
        Vector3 n1 = (d - base - Vector3(0, d.y - base.y, 0)).normalized();
        uint32_t i0 = AddVertex(a, n0, {u0, 0}), i1 = AddVertex(b, n0, {u0, 1}),
                 i2 = AddVertex(c, n1, {u1, 1}), i3 = AddVertex(d, n1, {u1, 0});
        AddIndices(i0, i1, i2);
        AddIndices(i0, i2, i3);
    }
    if (!caps) return;
    Vector3 top = base + Vector3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        // The two caps run round the circle in opposite directions, so the top faces up and the
        // bottom down. Each wedge uses the same three texture points.
        AddTriangle(top, at(i + 1, height), at(i, height), {0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f});
        AddTriangle(base, at(i, 0), at(i + 1, 0), {0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f});
    }
}

void MeshBuilder::AddCone(const Vector3& base, float radius, float height, int segments) {
    // AddLathe turns its profile about the local y axis, so the base is pushed as an offset. It is
    // popped before the cap, whose points add the base themselves.
    PushTransform(base);
    AddLathe({{radius, 0.0f}, {0.0f, height}}, segments);
    PopTransform();
    // Bottom cap.
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        Vector3 p0 = base + Vector3(std::cos(a0) * radius, 0, std::sin(a0) * radius);
        Vector3 p1 = base + Vector3(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        // Uses the same angles as the lathe, so the cap's rim meets the slanted side.
        AddTriangle(base, p0, p1);
    }
}

// Turns a profile about the y axis, with x as the radius and y as the height. Its direction
// decides the visible side: a line going up faces outwards, one going down faces the axis. A
// profile with fewer than two points adds nothing.
void MeshBuilder::AddLathe(const std::vector<Vector2>& profile, int segments, bool smooth) {
    segments = std::max(3, segments);
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vector2 p0 = profile[k], p1 = profile[k + 1];
        float dr = p1.x - p0.x, dy = p1.y - p0.y;
        for (int i = 0; i < segments; ++i) {
            float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
            Vector3 r0(std::cos(a0), 0, std::sin(a0)), r1(std::cos(a1), 0, std::sin(a1));
            Vector3 a = r0 * p0.x + Vector3(0, p0.y, 0), b = r0 * p1.x + Vector3(0, p1.y, 0);
            Vector3 c = r1 * p1.x + Vector3(0, p1.y, 0), d = r1 * p0.x + Vector3(0, p0.y, 0);
            Vector3 mid = (r0 + r1).normalized();
            // Perpendicular to the profile line. For a cone of radius 1 and height 2, dr is -1 and
            // dy is 2, so the hint is two parts outwards and one part up.
            Vector3 hint = mid * dy + Vector3(0, -dr, 0);
            // v advances evenly per profile point, not by length, so unequal bands stretch the
            // texture differently.
            float v0 = float(k) / (profile.size() - 1), v1 = float(k + 1) / (profile.size() - 1);
            float u0 = float(i) / segments, u1 = float(i + 1) / segments;
            Vector3 face = Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a);
            // Mirrors the quad by swapping its two sides. The u values and radial directions swap
            // as well, so each corner keeps its own texture position and normal.
            if (Vector3::Dot(face, hint) < 0.0f)
                std::swap(a, d), std::swap(b, c), std::swap(u0, u1), std::swap(r0, r1);
            if (smooth) {
                // The normal uses the slope of this band alone, so shading is smooth around the
                // axis but keeps an edge between bands of different slope.
                Vector3 n0 = (r0 * dy + Vector3(0, -dr, 0)).normalized(),
                        n1 = (r1 * dy + Vector3(0, -dr, 0)).normalized();
                uint32_t i0 = AddVertex(a, n0, {u0, v0}), i1 = AddVertex(b, n0, {u0, v1}),
                         i2 = AddVertex(c, n1, {u1, v1}), i3 = AddVertex(d, n1, {u1, v0});
                AddIndices(i0, i1, i2);
                AddIndices(i0, i2, i3);
            } else if ((b - c).sqrMagnitude() < 1e-12f) {
                // The second profile point lies on the axis, so b and c coincide and a triangle is
                // enough.
                AddTriangle(a, b, d, {u0, v0}, {u0, v1}, {u1, v0});
            } else if ((a - d).sqrMagnitude() < 1e-12f) {
                // The first profile point lies on the axis, so a and d coincide.
                AddTriangle(a, b, c, {u0, v0}, {u0, v1}, {u1, v1});
            } else {
                AddQuad(a, b, c, d, {u0, v0}, {u0, v1}, {u1, v1}, {u1, v0});
            }
        }
    }
}

// The ring lies around the x axis like a wheel. The radius runs to the middle of the tube: radius
// 1 with tube 0.2 spans 0.8 to 1.2 from the axis.
void MeshBuilder::AddTorusX(const Vector3& center, float radius, float tube, int segments, int sides) {
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    auto at = [&](int i, int j) {
        float phi = kTau * i / segments, psi = kTau * j / sides;
        Vector3 radial(0, std::cos(phi), std::sin(phi));
        return center + radial * (radius + tube * std::cos(psi)) + Vector3(tube * std::sin(psi), 0, 0);
    };
    for (int i = 0; i < segments; ++i) {
        // Half steps aim at the middle of the patch, so the hint points from the tube's centre
        // line out through the face.
        float phi = kTau * (i + 0.5f) / segments;
        Vector3 radial(0, std::cos(phi), std::sin(phi));
        for (int j = 0; j < sides; ++j) {
            float psi = kTau * (j + 0.5f) / sides;
            Vector3 hint = radial * std::cos(psi) + Vector3(std::sin(psi), 0, 0);
            Vector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            Vector2 ua{float(i) / segments, float(j) / sides}, ub{float(i) / segments, float(j + 1) / sides};
            Vector2 uc{float(i + 1) / segments, float(j + 1) / sides},
                ud{float(i + 1) / segments, float(j) / sides};
            // The other order exchanges b and d together with their texture points, which reverses
            // the face without moving the picture.
            if (Facing(a, b, c, hint))
                AddQuad(a, b, c, d, ua, ub, uc, ud);
            else
                AddQuad(a, d, c, b, ua, ud, uc, ub);
        }
    }
}

void MeshBuilder::AddDiscX(const Vector3& center, float radius, int segments, bool bothSides,
                           const Vector2& uvCenter, float uvRadius) {
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
        Vector3 p0 = center + Vector3(0, std::cos(a0), std::sin(a0)) * radius;
        Vector3 p1 = center + Vector3(0, std::cos(a1), std::sin(a1)) * radius;
        // Texture u follows z (forward), v follows y, as seen from +x.
        Vector2 t0 = uvCenter + Vector2(std::sin(a0), std::cos(a0)) * uvRadius;
        Vector2 t1 = uvCenter + Vector2(std::sin(a1), std::cos(a1)) * uvRadius;
        if (Facing(center, p0, p1, Vector3::right))
            AddTriangle(center, p0, p1, uvCenter, t0, t1);
        else
            AddTriangle(center, p1, p0, uvCenter, t1, t0);
        if (!bothSides) continue;
        // The back gets separate vertices because its normal points the other way. It keeps the
        // same texture points, so the picture appears mirrored from -x.
        if (Facing(center, p0, p1, Vector3::left))
            AddTriangle(center, p0, p1, uvCenter, t0, t1);
        else
            AddTriangle(center, p1, p0, uvCenter, t1, t0);
    }
}

// Rows run from the bottom pole at j = 0 to the top pole at j = rings. Faces go through
// AddTriangle and AddQuad, so the sphere is shaded flat.
void MeshBuilder::AddSphere(const Vector3& center, float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // Two rings are the least that give each pole its own row of triangles.
    rings = std::max(2, rings);
    auto at = [&](int i, int j) {
        float theta = kTau * i / segments, phi = Mathf::PI * j / rings;
        return center +
               Vector3(std::cos(theta) * std::sin(phi), -std::cos(phi), std::sin(theta) * std::sin(phi)) *
                   radius;
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            Vector3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            Vector3 hint = (a + b + c + d) * 0.25f - center;
            Vector2 ua{float(i) / segments, float(j) / rings}, ub{float(i) / segments, float(j + 1) / rings};
            Vector2 uc{float(i + 1) / segments, float(j + 1) / rings},
                ud{float(i + 1) / segments, float(j) / rings};
            // In the first row a and d meet at the bottom pole, leaving a, b, c; in the last row b
            // and c meet at the top, leaving a, b, d.
            if (j == 0) {
                if (Facing(a, b, c, hint))
                    AddTriangle(a, b, c, ua, ub, uc);
                else
                    AddTriangle(a, c, b, ua, uc, ub);
            } else if (j == rings - 1) {
                if (Facing(a, b, d, hint))
                    AddTriangle(a, b, d, ua, ub, ud);
                else
                    AddTriangle(a, d, b, ua, ud, ub);
            } else if (Facing(a, b, c, hint)) {
                AddQuad(a, b, c, d, ua, ub, uc, ud);
            } else {
                AddQuad(a, d, c, b, ua, ud, uc, ub);
            }
        }
    }
}

// Sums the cross products of neighbouring points, joining the last to the first. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and returns 1; the reverse order returns -1.
float MeshBuilder::SignedArea(const std::vector<Vector2>& poly) {
    float a = 0.0f;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Cuts off one corner at a time whose triangle contains no other remaining point. An outline of n
// points that does not cross itself gives up to n - 2 triangles, as indices into the given list in
// counter-clockwise order.
std::vector<uint32_t> MeshBuilder::Triangulate(const std::vector<Vector2>& poly) {
    std::vector<uint32_t> out;
    size_t n = poly.size();
    if (n < 3) return out;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    // Only the index list is reversed, so results still refer to the caller's numbering.
    if (SignedArea(poly) < 0.0f) std::reverse(idx.begin(), idx.end());  // work counter-clockwise
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    auto inside = [&](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
        // Points on an edge count as inside, so a corner touching the candidate triangle also
        // blocks the cut.
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    size_t guard = n * n;
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (cross(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool ear = true;
            for (uint32_t k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                if (inside(poly[k], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Removing the tip changes both neighbouring corners, so the search starts again from
            // the beginning.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: keep what we have
    }
    // The last three points form a triangle without a test. After an early stop more than three
    // remain and nothing is added here.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Widens a side outline into a solid: profile x becomes z, profile y stays y, and the width lies
// along x. The half width changes evenly with height, so 1 with a top factor of 0.8 is 0.9 halfway
// up.
void MeshBuilder::AddExtrusion(const std::vector<Vector2>& profile, float halfWidth, float topWidthFactor) {
    if (profile.size() < 3) return;
    float zMin = profile[0].x, zMax = zMin, yMin = profile[0].y, yMax = yMin;
    for (auto& p : profile) {
        zMin = std::min(zMin, p.x), zMax = std::max(zMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    // The lower limit avoids division by zero for an outline with no length or height.
    float zs = std::max(zMax - zMin, 1e-4f), ys = std::max(yMax - yMin, 1e-4f);
    auto hw = [&](float y) { return halfWidth * Mathf::Lerp(1.0f, topWidthFactor, (y - yMin) / ys); };
    auto pt = [&](const Vector2& p, float side) { return Vector3(side * hw(p.y), p.y, p.x); };
    auto uv = [&](const Vector2& p) { return Vector2((p.x - zMin) / zs, (p.y - yMin) / ys); };
    // Side faces.
    std::vector<uint32_t> tris = Triangulate(profile);
    // Both sides reuse one triangulation; the facing test then turns one towards +x and the other
    // towards -x.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 &a = profile[tris[i]], &b = profile[tris[i + 1]], &c = profile[tris[i + 2]];
        for (float side : {1.0f, -1.0f}) {
            Vector3 pa = pt(a, side), pb = pt(b, side), pc = pt(c, side);
            if (Facing(pa, pb, pc, Vector3(side, 0, 0)))
                AddTriangle(pa, pb, pc, uv(a), uv(b), uv(c));
            else
                AddTriangle(pa, pc, pb, uv(a), uv(c), uv(b));
        }
    }
    // Rim faces around the silhouette.
    bool ccw = SignedArea(profile) > 0.0f;
    // The outline's full length is needed first, so that u can run from 0 to 1 around the rim in
    // proportion to distance.
    float perimeter = 0.0f;
    for (size_t i = 0; i < profile.size(); ++i)
        perimeter += (profile[(i + 1) % profile.size()] - profile[i]).magnitude();
    float run = 0.0f;
    for (size_t i = 0; i < profile.size(); ++i) {
        const Vector2 &p = profile[i], &q = profile[(i + 1) % profile.size()];
        Vector2 e = q - p;
        float len = e.magnitude();
        // Repeated points give an edge without a direction, so no face is made.
        if (len < 1e-6f) continue;
        // Turns the edge a quarter to the outside. On a counter-clockwise outline a bottom edge
        // (1, 0) gives (0, -1), downwards.
        Vector2 out2 = ccw ? Vector2(e.y, -e.x) : Vector2(-e.y, e.x);
        Vector3 hint(0, out2.y, out2.x);
        Vector3 a = pt(p, -1), b = pt(p, 1), c = pt(q, 1), d = pt(q, -1);
        float u0 = run / perimeter, u1 = (run + len) / perimeter;
        run += len;
        if (Facing(a, b, c, hint))
            AddQuad(a, b, c, d, {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
        else
            AddQuad(a, d, c, b, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
    }
}

// Places a ring of points at each path point and joins neighbouring rings. The ends stay open and
// the faces are flat.
void MeshBuilder::AddTube(const std::vector<Vector3>& path, float radius, int sides) {
    if (path.size() < 2) return;
    sides = std::max(3, sides);
    std::vector<std::vector<Vector3>> rings(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // End points use their only segment; inner points use the line between their two
        // neighbours, which tilts the ring halfway into a bend.
        Vector3 dir = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
        if (i > 0 && i + 1 < path.size()) dir = (path[i + 1] - path[i - 1]);
        dir = dir.normalized();
        // A nearly vertical direction would be almost parallel to up and give a cross product near
        // zero, so the reference changes to right.
        Vector3 ref = std::fabs(dir.y) < 0.9f ? Vector3::up : Vector3::right;
        Vector3 s = Vector3::Cross(ref, dir).normalized(), t = Vector3::Cross(dir, s);
        for (int j = 0; j < sides; ++j) {
            float a = kTau * j / sides;
            rings[i].push_back(path[i] + (s * std::cos(a) + t * std::sin(a)) * radius);
        }
    }
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vector3 mid = (path[i] + path[i + 1]) * 0.5f;
        for (int j = 0; j < sides; ++j) {
            int k = (j + 1) % sides;
            Vector3 a = rings[i][j], b = rings[i + 1][j], c = rings[i + 1][k], d = rings[i][k];
            // Points from the middle of the segment to the middle of the face, which is outwards
            // for a tube around its path.
            Vector3 hint = (a + b + c + d) * 0.25f - mid;
            if (Facing(a, b, c, hint))
                AddQuad(a, b, c, d);
            else
                AddQuad(a, d, c, b);
        }
    }
}

// Joins two edge lines into a band, stopping at the shorter one. Heading along +z with left at -x,
// the faces point up.
void MeshBuilder::AddStrip(const std::vector<Vector3>& left, const std::vector<Vector3>& right,
                           float vPerUnit, float uLeft, float uRight) {
    size_t n = std::min(left.size(), right.size());
    float v = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Half the difference of the sums is the distance between the midpoints of both edges.
        // Midpoints 4 apart at 0.25 per unit advance v by 1.
        float step = ((left[i + 1] + right[i + 1]) - (left[i] + right[i])).magnitude() * 0.5f * vPerUnit;
        AddQuad(left[i], left[i + 1], right[i + 1], right[i], {uLeft, v}, {uLeft, v + step},
                {uRight, v + step}, {uRight, v});
        v += step;
    }
}

int MeshBuilder::triangleCount() const {
    size_t n = 0;
    for (auto& s : indices_) n += s.size() / 3;
    return static_cast<int>(n);
}

// Copies the arrays, so the builder can go on and build again. Setting the submesh count keeps
// empty submeshes in place, so later ones hold their material slots.
std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetColors(colors_);
    mesh->SetSubMeshCount(static_cast<int>(indices_.size()));
    for (size_t i = 0; i < indices_.size(); ++i) mesh->SetTriangles(indices_[i], static_cast<int>(i));
    return mesh;
}

// Empties the geometry but keeps the number of submeshes, the chosen submesh, the colour and the
// transform stack for the next shape.
void MeshBuilder::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    for (auto& s : indices_) s.clear();
}

}  // namespace kv
