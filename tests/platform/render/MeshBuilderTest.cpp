// Mesh building: every primitive faces outwards (clockwise front faces), mirrored placement keeps
// that, vertex normals agree with the faces, and concave outlines triangulate exactly.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

using namespace kv;

namespace {

// Faces whose front (Cross(b - a, c - a)) points away from the shape's centre, and vertex
// normals that agree with their face.
void ExpectOutward(const Mesh& m, const std::function<Vector3(Vector3)>& inner, const std::string& what) {
    // Positions and normals are read with the same triangle index, so the mesh needs a normal for
    // each vertex it uses.
    const auto& v = m.vertices();
    const auto& n = m.normals();
    // The total counts the faces really tested, so a mesh with no usable face fails instead of
    // passing with zero errors.
    int bad = 0, badNormals = 0, total = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        // Adding 2 to the index, rather than subtracting it from the unsigned size, keeps an empty
        // list from wrapping round to a huge bound.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            Vector3 face = Vector3::Cross(b - a, c - a);
            // A triangle squeezed to a line or point has no dependable direction, so it is neither
            // judged nor counted.
            if (face.sqrMagnitude() < 1e-12f) continue;
            Vector3 mid = (a + b + c) / 3.0f;
            ++total;
            // The vector from the inner point to the face's centre points outwards, so a front
            // face gives a positive product. Zero counts as bad too, which means the inner point
            // must not lie in the plane of a face.
            if (Vector3::Dot(face, mid - inner(mid)) <= 0.0f) ++bad;
            for (int k = 0; k < 3; ++k)
                if (Vector3::Dot(n[t[i + k]], face) <= 0.0f) ++badNormals;
        }
    }
    EXPECT_GT(total, 0) << what;
    EXPECT_EQ(bad, 0) << what << ": faces turned inwards";
    EXPECT_EQ(badNormals, 0) << what << ": normals against their faces";
}

// For shapes with one middle point; the returned function ignores the face centre it is given and
// holds its own copy of c.
std::function<Vector3(Vector3)> Point(Vector3 c) {
    return [c](Vector3) { return c; };
}

}  // namespace

TEST(MeshBuilder, EveryPrimitiveFacesOutwards) {
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        // Receives a face's centre and returns a point inside the shape near it. A ring or a long
        // tube has no single point that suits all its faces, so those cases compute one from the
        // face.
        std::function<Vector3(Vector3)> inner;
    };
    // Keeping the centre away from the origin means a primitive that ignored its position would
    // fail as well.
    const Vector3 c(1, 2, 3);
    const std::vector<Case> cases = {
        {"box",
         [&](MeshBuilder& b) {
             b.AddBox(c, {1, 2, 3});
         },
         Point(c)},
        {"tapered box",
         [&](MeshBuilder& b) {
             b.AddTaperedBox(c, {1, 2, 1}, 0.5f, 0.7f);
         },
         Point(c)},
        {"cylinder", [&](MeshBuilder& b) { b.AddCylinder(c, 0.5f, 2.0f, 9); }, Point(c + Vector3(0, 1, 0))},
        {"smooth cylinder", [&](MeshBuilder& b) { b.AddCylinder(c, 0.5f, 2.0f, 9, true, true); },
         Point(c + Vector3(0, 1, 0))},
        {"cone", [&](MeshBuilder& b) { b.AddCone(c, 0.5f, 1.0f, 7); }, Point(c + Vector3(0, 0.25f, 0))},
        {"sphere", [&](MeshBuilder& b) { b.AddSphere(c, 1.0f, 9, 6); }, Point(c)},
        {"lathe",
         [&](MeshBuilder& b) {
             // The inner point sits on the axis at the face's own height, so only the sideways
             // lean is judged. A flat cap across the axis would score zero and count as turned
             // inwards.
             b.AddLathe({{0.2f, 0}, {0.5f, 0.5f}, {0.3f, 1.0f}, {0.0f, 1.2f}}, 8);
         },
         [](Vector3 p) { return Vector3(0, p.y, 0); }},
        {"torus", [&](MeshBuilder& b) { b.AddTorusX(Vector3::zero, 1.0f, 0.25f, 16, 6); },
         [](Vector3 p) { return Vector3(0, p.y, p.z).normalized(); }},
        {"tube",
         [&](MeshBuilder& b) {
             b.AddTube({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 0.2f, 6);
         },
         [](Vector3 p) { return Vector3(0, 0, p.z); }},
        {"extrusion ccw",
         [&](MeshBuilder& b) {
             b.AddExtrusion({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.3f);
         },
         Point({0, 0.5f, 0.5f})},
        {"extrusion cw, tapered",
         [&](MeshBuilder& b) {
             // The same square as above with its corners listed the other way round; the faces
             // must still end up pointing outwards.
             b.AddExtrusion({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0.3f, 0.5f);
         },
         Point({0, 0.5f, 0.5f})},
        {"mirrored box",
         [&](MeshBuilder& b) {
             // A negative x scale mirrors the box and would turn its triangles inside out unless
             // their order is swapped. The turn and the uneven z scale also put the normals to the
             // test.
             b.PushTransform(Vector3::zero, Quaternion::Euler(0, 30, 0), Vector3(-1, 1, 2));
             b.AddBox(Vector3::zero, {1, 1, 1});
             b.PopTransform();
         },
         Point(Vector3::zero)},
    };
    for (const Case& k : cases) {
        MeshBuilder b;
        k.build(b);
        auto mesh = b.Build(k.name);
        // Stops before the outward check, which indexes the vertices directly and could read past
        // them in an invalid mesh.
        ASSERT_TRUE(mesh->IsValid()) << k.name;
        ExpectOutward(*mesh, k.inner, k.name);
    }
}

TEST(MeshBuilder, OneSidedDiscFacesPlusX) {
    MeshBuilder b;
    b.AddDiscX(Vector3::zero, 1.0f, 12, false);
    auto m = b.Build("disc");
    // Subtracting +x from the face's own centre leaves exactly +x as the outward direction, so the
    // test asks for a positive x in each face normal.
    ExpectOutward(
        *m, [](Vector3 p) { return p - Vector3::right; }, "disc");
}

TEST(MeshBuilder, ConcaveOutlinesTriangulateExactly) {
    // An L and a notched shape, each in both windings.
    const std::vector<std::vector<Vector2>> shapes = {
        {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},
        {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}},
    };
    for (auto shape : shapes) {
        for (int flip = 0; flip < 2; ++flip) {
            // The loop variable is a copy of the outline, so reversing it in place leaves the
            // table alone.
            if (flip) std::reverse(shape.begin(), shape.end());
            auto tri = MeshBuilder::Triangulate(shape);
            // A simple outline of n corners splits into n - 2 triangles: the six corners of the L
            // give 4 triangles, or 12 indices.
            ASSERT_EQ(tri.size(), (shape.size() - 2) * 3);
            float area = 0.0f;
            for (size_t i = 0; i < tri.size(); i += 3)
                area +=
                    std::fabs(MeshBuilder::SignedArea({shape[tri[i]], shape[tri[i + 1]], shape[tri[i + 2]]}));
            // The L has an area of 5 and the notched shape 8. Triangles that overlap or spill into
            // the notch would add up to more, and the absolute values make both windings
            // comparable.
            EXPECT_NEAR(area, std::fabs(MeshBuilder::SignedArea(shape)), 1e-4f);
        }
    }
}

TEST(Mesh, BoundsValidityAndVersion) {
    Mesh m;
    uint64_t v0 = m.version();
    m.SetVertices({{-1, 0, 2}, {3, 1, 2}, {0, -2, 5}});
    EXPECT_GT(m.version(), v0) << "a change asks for a new upload";
    // Each axis is taken on its own: -1 comes from the first vertex and -2 from the third, so the
    // corner is not itself a vertex.
    EXPECT_EQ(m.bounds().min(), Vector3(-1, -2, 2));
    EXPECT_EQ(m.bounds().max(), Vector3(3, 1, 5));
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(m.IsValid());
    m.SetTriangles({0, 1, 7}, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_FALSE(m.IsValid()) << "an index past the vertices";
    // Repairs the bad index first, so that the next failure can only come from the texture
    // coordinates.
    m.SetTriangles({0, 1, 2}, 1);
    m.SetUVs({{0, 0}});
    EXPECT_FALSE(m.IsValid()) << "fewer texture coordinates than vertices";
    m.RecalculateNormals();
    EXPECT_EQ(m.normals().size(), 3u);
}
