// The 18 bikes: every one has the named parts the vehicle code drives, wheels that sit on the
// ground at their radius, steering that turns the front wheel, its own paint and rim materials,
// and a silhouette of its own.
#include <gtest/gtest.h>

#include <set>

#include "content/BikeModels.h"
#include "content/Textures.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

using namespace kv;
using namespace content;

namespace {

// Builds each bike in a world and measures the result against its BikeStyle, following the
// pointers in the BikeParts that BuildBikeModel returns. Three helpers turn meshes into numbers:
// WorldBounds joins the boxes of all renderers under a root, BikeTriangles adds up their
// triangles, and SmoothShare tells rounded shading from flat facets. The tests also pin down
// ownership: copies of one model share their meshes, while each copy has its own paint and rim
// material, so one bike can be repainted without touching another.
Bounds WorldBounds(GameObject* root) {
    Bounds b;
    bool first = true;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        Bounds rb = r->bounds();
        // The first box replaces the default one. Growing the default box instead would pull its
        // own position into the result.
        if (first)
            b = rb, first = false;
        else
            b.Encapsulate(rb);
    }
    return b;
}

}  // namespace

TEST(BikeModels, EveryBikeHasItsPartsAndSitsOnItsWheels) {
    World world;
    ASSERT_EQ(BikeModelCount(), 18);
    std::set<std::pair<std::pair<int, int>, int>> silhouettes;
    for (int i = 0; i < BikeModelCount(); ++i) {
        const BikeStyle& style = BikeStyleAt(i);
        GameObject* root = GameObject::Create(style.name);
        BikeParts p = BuildBikeModel(i, root);
        SCOPED_TRACE(style.name);
        ASSERT_EQ(p.root, root);
        // Parts are looked up by path from the root, so both the names and the nesting have to
        // hold.
        for (const char* path : {"Model", "Model/Body", "Model/Handlebars", "Model/Handlebars/FrontWheel",
                                 "Model/RearWheel", "Model/BrakeLights", "Model/NitroGroup", "Model/Seat"})
            EXPECT_NE(root->transform()->Find(path), nullptr) << path;
        ASSERT_NE(p.headlight, nullptr);
        EXPECT_EQ(p.headlight->name, "Headlight");
        // The headlight is checked by ancestry rather than by path, so it may hang anywhere below
        // the model.
        EXPECT_TRUE(p.headlight->transform()->IsChildOf(p.model->transform()));
        EXPECT_FALSE(p.brakeLights->activeSelf()) << "brake lights start off";
        ASSERT_FALSE(p.nitroEmitters.empty());
        for (ParticleSystem* e : p.nitroEmitters) EXPECT_FALSE(e->emissionEnabled());

        Vector3 front = p.frontWheel->transform()->position(), rear = p.rearWheel->transform()->position();
        // The root stands at the origin, so a wheel centre at the height of its radius puts the
        // tyre's lowest point at y = 0.
        EXPECT_NEAR(front.y, style.frontRadius, 0.01f);
        EXPECT_NEAR(rear.y, style.rearRadius, 0.01f);
        EXPECT_NEAR(front.z - rear.z, style.wheelbase, 0.01f);
        // These are the mesh's own bounds, before any placement, so half the height has to equal
        // the radius.
        Bounds wheel = p.frontWheel->GetComponent<MeshRenderer>()->sharedMesh()->bounds();
        EXPECT_NEAR(wheel.extents.y, style.frontRadius, 0.02f) << "the tyre is as big as the style says";
        EXPECT_NEAR(p.seat->transform()->position().y, style.seatHeight, 0.01f);
        // Catches a part that hangs below the ground as well as a bike that floats above it, with
        // 3 cm of room either way.
        EXPECT_NEAR(WorldBounds(root).min().y, 0.0f, 0.03f) << "resting on the ground";

        // Steering turns the front wheel about the raked axis; it stays on the ground.
        p.handlebars->transform()->SetLocalRotation(p.handlebars->transform()->localRotation() *
                                                    Quaternion::Euler(0, 25, 0));
        // The front position was read before the turn, so the difference in height is what
        // steering alone does to the wheel.
        Vector3 steered = p.frontWheel->transform()->position();
        EXPECT_LT(std::fabs(steered.y - front.y), 0.05f);
        Vector3 axle = p.frontWheel->transform()->right();
        // Before the turn the axle lies across the bike, with next to nothing along z. A turn of
        // 25 degrees about an upright axis would give sin 25, about 0.42; the limit of 0.25 leaves
        // room for the rake.
        EXPECT_GT(std::fabs(axle.z), 0.25f) << "the wheel now points sideways";

        MeshRenderer* body = p.bodyRenderer;
        int barsTriangles = p.handlebars->GetComponent<MeshRenderer>()->sharedMesh()->triangleCount();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->sharedMaterial(), p.bodyMaterial);
        EXPECT_EQ(p.bodyMaterial->mainTexture(), PaintTexture(style.paint));
        EXPECT_EQ(p.rimRenderers.size(), 2u);
        // Slot 1 of a wheel is the rim and slot 0 the tyre, so only slot 1 carries the rim
        // material.
        for (MeshRenderer* rim : p.rimRenderers) EXPECT_EQ(rim->sharedMaterials()[1], p.rimMaterial);
        const Bounds& bb = body->sharedMesh()->bounds();
        // The key is the body's height and length in whole hundredths, cut rather than rounded, so
        // 0.987 becomes 98, together with the triangles of body and handlebars. Two bikes collide
        // only when all three agree, and a collision leaves the set short of 18.
        silhouettes.insert({{static_cast<int>(bb.size().y * 100), static_cast<int>(bb.size().z * 100)},
                            body->sharedMesh()->triangleCount() + barsTriangles});
    }
    EXPECT_EQ(silhouettes.size(), 18u) << "no two bikes share height, length and build";
    // A second build of the same bike has its own paint, so the garage can repaint one.
    BikeParts a = BuildBikeModel(0, nullptr), b = BuildBikeModel(0, nullptr);
    EXPECT_NE(a.bodyMaterial, b.bodyMaterial);
    EXPECT_EQ(a.bodyRenderer->sharedMesh(), a.bodyRenderer->sharedMesh());
    // ...over meshes built once per model and shared by every copy.
    EXPECT_EQ(a.bodyRenderer->sharedMesh(), b.bodyRenderer->sharedMesh());
    EXPECT_EQ(a.rimRenderers[0]->sharedMesh(), b.rimRenderers[0]->sharedMesh());
    EXPECT_NE(a.rimMaterial, b.rimMaterial);
    BikeParts other = BuildBikeModel(1, nullptr);
    EXPECT_NE(other.bodyRenderer->sharedMesh(), a.bodyRenderer->sharedMesh());
}

TEST(BikeModels, IndicesWrapAndNitroFlamesBurn) {
    World world;
    EXPECT_EQ(BikeStyleAt(18).name, BikeStyleAt(0).name);
    // The index wraps below zero as well. The % operator alone would not do, since -1 % 18 is -1
    // in C++ and not 17.
    EXPECT_EQ(BikeStyleAt(-1).name, BikeStyleAt(17).name);
    BikeParts p = BuildBikeModel(1, nullptr);
    ParticleSystem* flame = p.nitroEmitters[0];
    // One particle is requested directly, because the emitters start with emission turned off.
    flame->Emit(1);
    ASSERT_EQ(flame->particleCount(), 1);
    Vector3 v = flame->particles()[0].velocity;
    // The front wheel sits at the larger z, so a negative z velocity points behind the bike.
    EXPECT_LT(v.z, -2.0f) << "flames shoot out backwards";
}

namespace {

// Eight bikes race at once on a phone-class renderer: each stays inside this triangle budget, and
// has enough to read as rounded bodywork rather than boxes.
constexpr int kMinBikeTriangles = 3000;
constexpr int kMaxBikeTriangles = 8000;

// Inactive objects are counted too, so the brake lights, which start switched off, are part of the
// total.
int BikeTriangles(const BikeParts& p) {
    int n = 0;
    for (MeshRenderer* r : p.root->GetComponentsInChildren<MeshRenderer>(true))
        n += r->sharedMesh()->triangleCount();
    return n;
}

// Share of a mesh's vertex normals that differ from the face they sit on: zero for a mesh of flat
// facets, high for smooth shading.
float SmoothShare(const Mesh& mesh, int submesh) {
    const std::vector<uint32_t>& tris = mesh.GetTriangles(submesh);
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<Vector3>& n = mesh.normals();
    int smooth = 0, total = 0;
    // Takes three indices at a time. Adding 2 to i, rather than subtracting from the unsigned
    // size, keeps the test correct for an empty list.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        // The cross product of two edges points along the face's normal, and its length is twice
        // the triangle's area.
        Vector3 face = Vector3::Cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
        // A triangle with almost no area has no usable direction, so it is left out of both
        // counts.
        if (face.sqrMagnitude() < 1e-14f) continue;
        face = face.normalized();
        // A dot product of 0.999 is an angle of about 2.6 degrees; a corner whose normal leans
        // further than that from its face counts as smooth.
        for (int k = 0; k < 3; ++k, ++total)
            if (Vector3::Dot(face, n[tris[i + k]]) < 0.999f) ++smooth;
    }
    // With no usable triangles the share is 0 instead of a division by zero, so an empty mesh
    // fails the checks for more than half.
    return total ? static_cast<float>(smooth) / total : 0.0f;
}

}  // namespace

TEST(BikeModels, EveryBikeFitsTheTriangleBudgetWithSmoothPaintedBodywork) {
    World world;
    for (int i = 0; i < BikeModelCount(); ++i) {
        BikeParts p = BuildBikeModel(i, nullptr);
        SCOPED_TRACE(BikeStyleAt(i).name);
        int triangles = BikeTriangles(p);
        // Writes each bike's triangle count into the test report, so the numbers can be read even
        // when the limits hold.
        RecordProperty(BikeStyleAt(i).name, triangles);
        EXPECT_GE(triangles, kMinBikeTriangles);
        EXPECT_LE(triangles, kMaxBikeTriangles);
        const Mesh& body = *p.bodyRenderer->sharedMesh();
        EXPECT_GT(SmoothShare(body, 0), 0.5f) << "painted panels are shaded smooth";
        const std::vector<uint32_t>& paint = body.GetTriangles(0);
        // Without any indices the loop below would pass having checked nothing.
        ASSERT_FALSE(paint.empty());
        // Walks the painted triangles' indices rather than all vertices, so coordinates used only
        // by other parts of the body are not held to this range.
        for (uint32_t idx : paint) {
            Vector2 uv = body.uv()[idx];
            ASSERT_TRUE(uv.x >= -0.01f && uv.x <= 1.01f && uv.y >= -0.01f && uv.y <= 1.01f)
                << "paint scheme coordinates stay on the texture";
        }
        for (MeshRenderer* rim : p.rimRenderers)
            EXPECT_GT(SmoothShare(*rim->sharedMesh(), 0), 0.5f) << "round tyres";
    }
}

TEST(BikeModels, PaintAndRimChoicesLandOnTheirOwnMaterials) {
    World world;
    struct Case {
        int bike, paint, rim;
    } cases[] = {{0, 3, 5}, {6, 0, 2}, {10, 7, 0}, {17, 11, 7}};
    // Within each row the three numbers differ, so mixing up bike, paint and rim would show. Paint
    // 0 and rim 0 are among them, because zero is a real choice and must not be read as unset.
    for (const Case& c : cases) {
        SCOPED_TRACE(BikeStyleAt(c.bike).name);
        BikeModelOptions options;
        options.paint = c.paint;
        options.rim = c.rim;
        BikeParts p = BuildBikeModel(c.bike, nullptr, options);
        // Paint textures are cached by index, so comparing pointers is enough to prove which paint
        // was used.
        EXPECT_EQ(p.bodyMaterial->mainTexture(), PaintTexture(c.paint));
        EXPECT_EQ(p.rimMaterial->mainTexture(), RimTexture(c.rim));
        // Every painted surface, steering included, draws with the one body material.
        auto* bars = p.handlebars->GetComponent<MeshRenderer>();
        EXPECT_EQ(bars->sharedMaterials()[0], p.bodyMaterial);
        EXPECT_EQ(p.bodyRenderer->sharedMaterials()[0], p.bodyMaterial);
        for (MeshRenderer* rim : p.rimRenderers) {
            EXPECT_EQ(rim->sharedMaterials()[1], p.rimMaterial);
            // A rim material on a slot without triangles would never be seen, however correctly it
            // was assigned.
            EXPECT_GT(rim->sharedMesh()->GetTriangles(1).size(), 0u) << "the rim slot has geometry";
        }
    }
}
