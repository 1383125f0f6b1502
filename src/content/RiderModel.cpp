/*
 * Assembles a low-poly rider as a tree of rigid parts and, if asked, seats it on a newly built
 * bike. Seven meshes are made once and shared by the riders, while each rider gets its own objects
 * and animator. BuildRider creates the bones, attaches the controller for the posture and then
 * applies the base pose. BuildBikeWithRider builds the bike first, since its seat and posture feed
 * the rider.
 */
#include "content/RiderModel.h"

#include <map>

#include "content/RiderPoses.h"
#include "content/Textures.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using kv::Color;
using kv::GameObject;
using kv::MeshBuilder;
using kv::Quaternion;
using kv::Vector3;

namespace {

const Color kGlove{0.14f, 0.14f, 0.16f, 1.0f};
const Color kVisor{0.05f, 0.06f, 0.08f, 1.0f};

// One mesh serves both the left and the right limb, so seven meshes cover eleven bones. Editing
// one changes both sides.
struct RiderMeshes {
    std::shared_ptr<kv::Mesh> hips, torso, head, arm, forearm, thigh, shin;
};

// Each part is modelled around its joint at the origin, with limbs hanging down -y, so turning a
// bone bends it at the shoulder, elbow, hip or knee. Lengths must agree with the offsets in
// BuildRider: the upper arm box is centred at -0.14 and 0.28 tall, so it ends at -0.28, where the
// forearm is attached.
const RiderMeshes& Meshes() {
    static const RiderMeshes m = [] {
        RiderMeshes r;
        MeshBuilder b;
        b.AddTaperedBox({0, 0.02f, -0.02f}, {0.30f, 0.17f, 0.22f}, 1.05f, 0.9f);
        r.hips = b.Build("rider hips");
        b.Clear();
        b.AddTaperedBox({0, 0.25f, 0}, {0.28f, 0.50f, 0.19f}, 1.28f, 1.12f);
        b.AddTaperedBox({0, 0.36f, -0.12f}, {0.2f, 0.2f, 0.06f}, 0.8f, 1.0f);  // back protector hump
        r.torso = b.Build("rider torso");
        b.Clear();
        b.AddSphere({0, 0.15f, 0}, 0.145f, 10, 7);
        b.SetColor(kVisor);
        b.AddTaperedBox({0, 0.15f, 0.09f}, {0.21f, 0.08f, 0.09f}, 0.9f, 0.8f);
        // Back to white, or the chin bar and neck would take the visor colour.
        b.SetColor(Color::white);
        b.AddTaperedBox({0, 0.06f, 0.1f}, {0.16f, 0.07f, 0.07f}, 0.8f, 1.0f);  // chin bar
        b.AddBox({0, -0.02f, 0}, {0.09f, 0.06f, 0.09f});                       // neck
        r.head = b.Build("rider helmet");
        b.Clear();
        b.AddSphere({0, -0.02f, 0}, 0.07f, 8, 5);
        b.AddTaperedBox({0, -0.14f, 0}, {0.1f, 0.28f, 0.1f}, 0.85f, 0.85f);
        r.arm = b.Build("rider upper arm");
        b.Clear();
        b.AddTaperedBox({0, -0.13f, 0}, {0.085f, 0.26f, 0.085f}, 1.1f, 1.1f);
        b.SetColor(kGlove);
        b.AddBox({0, -0.29f, 0.01f}, {0.09f, 0.09f, 0.1f});
        r.forearm = b.Build("rider forearm");
        b.Clear();
        b.AddTaperedBox({0, -0.21f, 0}, {0.15f, 0.44f, 0.16f}, 1.2f, 1.15f);
        r.thigh = b.Build("rider thigh");
        b.Clear();
        b.AddTaperedBox({0, -0.19f, 0}, {0.11f, 0.38f, 0.12f}, 1.15f, 1.15f);
        b.SetColor(kGlove);
        // The boot ends at -0.41 - 0.05 = -0.46. With the knee 0.42 below the hip, a straight leg
        // reaches 0.88 down.
        b.AddBox({0, -0.41f, 0.04f}, {0.115f, 0.1f, 0.24f});
        b.AddBox({0, -0.3f, 0.0f}, {0.12f, 0.14f, 0.13f});
        r.shin = b.Build("rider shin");
        return r;
    }();
    return m;
}

// The position is relative to the parent bone, so a bone follows its parent's turns. The parent
// must not be null here, unlike in BuildRider.
GameObject* Bone(const char* name, GameObject* parent, const Vector3& pos,
                 const std::shared_ptr<kv::Mesh>& mesh, const std::shared_ptr<kv::Material>& mat) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<kv::MeshRenderer>(mesh, mat);
    return go;
}

}  // namespace

// Makes a new material on each call, so changing one rider's material settings leaves the others
// alone.
std::shared_ptr<kv::Material> MakeRiderMaterial(int suitIndex) {
    auto m = std::make_shared<kv::Material>(kv::Shader::Lit());
    m->name = "rider";
    m->SetMainTexture(RiderSuitTexture(suitIndex));
    m->SetFloat("_Glossiness", 0.45f);
    return m;
}

// Capitals vary from name to name, so code that matches these strings must copy the spelling
// exactly.
const std::vector<std::string>& RiderTriggers() {
    static const std::vector<std::string> t = {"BackWardAnim",
                                               "leanrightAnim",
                                               "leanleftAnim",
                                               "OneLegControlAnim",
                                               "startfromzeroAnim",
                                               "driveloopanim",
                                               "actA",
                                               "actB",
                                               "actC"};
    return t;
}

// Keeps one controller per posture for the life of the program. Riders with the same posture share
// it, which is why it is handed out as const.
std::shared_ptr<const kv::AnimatorController> RiderController(RiderPosture posture) {
    static std::map<int, std::shared_ptr<const kv::AnimatorController>> cache;
    auto it = cache.find(static_cast<int>(posture));
    if (it != cache.end()) return it->second;
    auto c = MakeRiderController(posture);
    cache[static_cast<int>(posture)] = c;
    return c;
}

// A null parent makes the rider a top-level object, and a null material gives it suit 0. All bones
// share the one material returned in the result, so a change to it shows on the whole body.
RiderParts BuildRider(GameObject* parent, RiderPosture posture, std::shared_ptr<kv::Material> material) {
    const RiderMeshes& m = Meshes();
    RiderParts r;
    r.material = material ? std::move(material) : MakeRiderMaterial(0);
    r.root = GameObject::Create("Rider", parent ? parent->transform() : nullptr);
    r.hips = Bone("Hips", r.root, Vector3::zero, m.hips, r.material);
    r.torso = Bone("Torso", r.hips, {0, 0.08f, 0}, m.torso, r.material);
    r.head = Bone("Head", r.torso, {0, 0.5f, 0.02f}, m.head, r.material);
    GameObject* armL = Bone("ArmL", r.torso, {-0.2f, 0.44f, 0}, m.arm, r.material);
    Bone("ForearmL", armL, {0, -0.28f, 0}, m.forearm, r.material);
    GameObject* armR = Bone("ArmR", r.torso, {0.2f, 0.44f, 0}, m.arm, r.material);
    Bone("ForearmR", armR, {0, -0.28f, 0}, m.forearm, r.material);
    GameObject* legL = Bone("LegL", r.hips, {-0.1f, 0, 0.02f}, m.thigh, r.material);
    Bone("ShinL", legL, {0, -0.42f, 0}, m.shin, r.material);
    GameObject* legR = Bone("LegR", r.hips, {0.1f, 0, 0.02f}, m.thigh, r.material);
    Bone("ShinR", legR, {0, -0.42f, 0}, m.shin, r.material);
    r.animator = r.root->AddComponent<kv::Animator>();
    r.animator->controller = RiderController(posture);
    // Start in the riding pose rather than standing.
    ApplyBasePose(*r.root, posture);
    return r;
}

BikeWithRider BuildBikeWithRider(int bikeIndex, GameObject* parent,
                                 std::shared_ptr<kv::Material> riderMaterial,
                                 const BikeModelOptions& options) {
    BikeWithRider out;
    out.bike = BuildBikeModel(bikeIndex, parent, options);
    // Parented to the seat, the rider leans with the bike's model. Without a material from the
    // caller, the bike index also picks the suit.
    out.rider = BuildRider(out.bike.seat, out.bike.posture,
                           riderMaterial ? std::move(riderMaterial) : MakeRiderMaterial(bikeIndex));
    return out;
}

}  // namespace content
