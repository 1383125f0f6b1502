// One physics step of the wheel colliders (the model is written down in WheelCollider.h).
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TyreModel.h"
#include "platform/physics/WheelCollider.h"

namespace kv::physics_detail {

namespace {

constexpr float kSlipSpeedFloor = 1.0f;  // m/s: slips are ratios to at least this speed
// m/s of the contact patch below which a tyre grips statically (a parked wheel, a standing bike).
constexpr float kStaticGripSpeed = 0.3f;

// Symmetric 2x2 [a b; b c]: eigenvalues and unit eigenvectors.
void Eigen2(float a, float b, float c, float lambda[2], Vector2 vec[2]) {
    float mean = 0.5f * (a + c);
    float diff = 0.5f * (a - c);
    float root = std::sqrt(diff * diff + b * b);
    lambda[0] = mean + root;
    lambda[1] = mean - root;
    float angle = 0.5f * std::atan2(2.0f * b, a - c);
    vec[0] = Vector2(std::cos(angle), std::sin(angle));
    vec[1] = Vector2(-std::sin(angle), std::cos(angle));
}

// Mass the body shows at a wheel's contact along dir: its share of the translation plus the turning
// about the centre of mass, counted once per wheel since all of them push at the same time. Using it
// in the force limits keeps light, narrow bodies from rocking.
float EffectiveMass(const btRigidBody* b, const btVector3& arm, const Vector3& dir, float share,
                    size_t wheels) {
    btVector3 d = ToBt(dir);
    btVector3 rxd = arm.cross(d);
    float turning = rxd.dot(b->getInvInertiaTensorWorld() * rxd);
    return 1.0f / (1.0f / share + static_cast<float>(wheels) * turning);
}

float SpinInertia(const WheelCollider& w) {
    return 0.5f * w.mass() * w.radius() * w.radius();
}

// The spin a wheel would have after the step without its tyre's force and its brake.
float FreeSpin(const WheelCollider& w, float dt) {
    return w.angularVelocity() +
           (w.motorTorque() - w.wheelDampingRate() * w.angularVelocity()) * dt / SpinInertia(w);
}

// Standing, or all but, a tyre grips statically: it stops the patch outright if its peak grip
// allows, and pushes against the patch's motion with all of that peak if not (v: the patch's velocity
// along the force at the end of the step without it; mass: the mass to stop). The slip curve alone
// would let a parked bike creep down a slope at the speed its slope needs.
float StaticGrip(const WheelFrictionCurve& curve, float load, float v, float mass, float dt) {
    float peak = load * curve.extremumValue * curve.stiffness;
    return std::clamp(-v * mass / dt, -peak, peak);
}

}  // namespace

// Spin over one step under the motor, the tyre's forward force at the patch (newtons), the damping
// and the brake, which slows the wheel towards zero without reversing it.
void Impl::AdvanceSpin(WheelCollider& w, float tyreForce, float dt) {
    float inertia = SpinInertia(w);
    float omega = FreeSpin(w, dt) - tyreForce * w.radius_ * dt / inertia;
    float slow = w.brakeTorque_ * dt / inertia;
    SetSpin(w, std::fabs(omega) <= slow ? 0.0f : omega - std::copysign(slow, omega), dt);
}

// The wheel turns at omega (capped) through the step.
void Impl::SetSpin(WheelCollider& w, float omega, float dt) {
    w.omega_ = std::clamp(omega, -WheelCollider::kMaxAngularSpeed, WheelCollider::kMaxAngularSpeed);
    w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt * Mathf::Rad2Deg, 360.0f);
}

// The tyre's forward force for the step, the brake taken into account: first as if the brake held
// the wheel still (it does when the torque that takes is within the brake's), otherwise with the
// brake slipping at its full torque against the spin. vf: the patch's forward velocity at the end
// of the step without the force; massF: the mass the body shows along f.
float Impl::ForwardTyreForce(const WheelCollider& w, float load, float vf, float vref, float massF,
                             const TyreGrip& grip, float dt) const {
    float inertia = SpinInertia(w);
    float r = w.radius_;
    float spin = FreeSpin(w, dt);
    float brake = w.brakeTorque_ * dt / inertia;
    if (brake > 0.0f) {
        float held = grip.standing
                         ? StaticGrip(w.forward_, load, grip.holdF, grip.massF, dt)
                         : SolveTyreForce(w.forward_, load, -vf / vref, dt / (massF * vref), false).force;
        // Standing, the tyre asks no more than the brake can hold, so the wheel stays locked.
        if (grip.standing) {
            float perNewton = r * dt / inertia;  // spin taken by a newton at the patch
            return std::clamp(held, (spin - brake) / perNewton, (spin + brake) / perNewton);
        }
        float unbraked = spin - held * r * dt / inertia;
        if (std::fabs(unbraked) <= brake) return held;
        spin -= std::copysign(brake, unbraked);
    }
    return SolveTyreForce(w.forward_, load, (spin * r - vf) / vref,
                          dt * (r * r / inertia + 1.0f / massF) / vref, false)
        .force;
}

void Impl::UpdateWheels(float dt) {
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.body || bs.wheels.empty() || bs.parked) continue;
        ComputeSprungMasses(bs);
        // What the standing tyres hold the body against: everything pushing it this step but the
        // wheels themselves, and which of them may hold it along their heading (the braked ones).
        BodyPass pass;
        pass.push = FromBt(bs.body->getTotalForce()) / std::max(bs.rb->mass(), 1e-4f) * dt;
        for (WheelCollider* w : bs.wheels)
            if (w->brakeTorque_ > 0.0f) pass.brakedSprung += w->sprungMass_;
        for (WheelCollider* w : bs.wheels) StepWheel(*w, bs, pass, dt);
    }
}

// Shares of the body's mass that balance it on its wheels (least-norm solution of: the shares add up to
// the mass and their moments about the centre of mass cancel, in the body's ground plane).
void Impl::ComputeSprungMasses(BodyState& bs) {
    const size_t n = bs.wheels.size();
    float mass = bs.rb->isKinematic() ? 0.0f : std::max(bs.rb->mass(), 1e-4f);
    Transform* t = bs.rb->transform();
    std::vector<Vector2> p(n);
    Vector2 centroid;
    for (size_t i = 0; i < n; ++i) {
        Pose rel = RelativePose(bs.wheels[i]->transform(), t);
        Vector3 local = rel.position + rel.rotation * bs.wheels[i]->center();
        p[i] = Vector2(local.x, local.z);
        centroid += p[i];
    }
    centroid /= static_cast<float>(n);
    float sxx = 0, sxz = 0, szz = 0;
    for (Vector2& q : p) {
        q -= centroid;
        sxx += q.x * q.x;
        sxz += q.x * q.y;
        szz += q.y * q.y;
    }
    float lambda[2];
    Vector2 e[2];
    Eigen2(sxx, sxz, szz, lambda, e);
    Vector2 c = Vector2(bs.com.x, bs.com.z) - centroid;
    float total = 0.0f;
    std::vector<float> share(n);
    for (size_t i = 0; i < n; ++i) {
        float m = mass / static_cast<float>(n);
        for (int k = 0; k < 2; ++k)
            if (lambda[k] > 1e-6f) m += mass * Vector2::Dot(c, e[k]) * Vector2::Dot(p[i], e[k]) / lambda[k];
        share[i] = std::max(m, 0.02f * mass / static_cast<float>(n));
        total += share[i];
    }
    for (size_t i = 0; i < n; ++i) bs.wheels[i]->sprungMass_ = total > 0.0f ? share[i] * mass / total : 0.0f;
}

void Impl::StepWheel(WheelCollider& w, BodyState& bs, const BodyPass& pass, float dt) {
    btRigidBody* b = bs.body.get();
    const btTransform& tr = b->getWorldTransform();
    Quaternion rot = FromBt(tr.getRotation());
    Vector3 up = rot * Vector3::up;
    Vector3 down = -up;
    Vector3 mount = w.transform()->TransformPoint(w.center_);
    float r = w.radius_;
    float rayLength = w.travel_ + r;
    CastResult hit = WheelCast(mount, mount + down * rayLength, w.gameObject()->layer, &bs);
    bool kinematic = bs.rb->isKinematic();

    if (!hit.hit) {
        w.grounded_ = false;
        w.hit_ = WheelHit{};
        w.compressionM_ = 0.0f;
        if (kinematic)
            SetSpin(w, w.omega_, dt);
        else
            AdvanceSpin(w, 0.0f, dt);
        return;
    }

    float x = w.travel_ + r - hit.fraction * rayLength;
    Vector3 n = hit.normal;
    btVector3 arm = ToBt(hit.point) - tr.getOrigin();
    Vector3 v = FromBt(b->getVelocityInLocalPoint(arm));
    btRigidBody* ground = hit.body ? hit.body->body.get() : nullptr;
    if (ground)
        v -= FromBt(
            ground->getVelocityInLocalPoint(ToBt(hit.point) - ground->getWorldTransform().getOrigin()));
    // Rate of approach to the ground's plane, measured along the suspension (not v·down: riding along
    // a flat road with the body pitched would read as the spring moving).
    float xdot = Vector3::Dot(v, n) / std::min(Vector3::Dot(down, n), -0.1f);
    float sprung = std::max(w.sprungMass_, 1e-3f);

    // Suspension. The spring cannot compress past its travel; past it the bump stop takes the blow
    // within the step and gives none of it back, so landings do not throw the body up again.
    float gn = std::max(0.0f, Vector3::Dot(appliedGravity, down));
    float target = std::clamp(w.spring_.targetPosition, 0.0f, 1.0f) * w.travel_;
    float spring = sprung * gn + w.spring_.spring * (std::min(x, w.travel_) - target);
    size_t count = bs.wheels.size();
    float cap = EffectiveMass(b, arm, up, sprung, count) * std::fabs(xdot) / dt;
    float damper = std::clamp(w.spring_.damper * xdot, -cap, cap);
    if (x > w.travel_ && xdot > 0.0f) damper = cap;
    float load = std::max(0.0f, spring + damper) * std::max(0.0f, Vector3::Dot(n, up));

    // Tyre frame in the ground plane.
    Vector3 heading = Quaternion::AngleAxis(w.steerAngle_, up) * (rot * Vector3::forward);
    Vector3 f = (heading - n * Vector3::Dot(heading, n)).normalized();
    if (f == Vector3::zero) f = Vector3::Cross(rot * Vector3::right, n).normalized();
    Vector3 s = Vector3::Cross(n, f);
    float vf = Vector3::Dot(v, f), vs = Vector3::Dot(v, s);
    float vref = std::max(std::fabs(vf), kSlipSpeedFloor);

    float forceF = 0.0f, forceS = 0.0f;
    float massF = EffectiveMass(b, arm, f, sprung, count), massS = EffectiveMass(b, arm, s, sprung, count);
    if (kinematic) {
        SetSpin(w, vf / r, dt);  // a kinematic body's wheels just roll along
    } else {
        // The forces answer the patch's velocity at the end of the step, gravity's pull along the
        // slope included: answering only the velocity at its start, a tyre lets a standing bike
        // gather a step's worth of slope every step and creep down it.
        float pullF = Vector3::Dot(appliedGravity, f) * dt, pullS = Vector3::Dot(appliedGravity, s) * dt;
        TyreGrip grip;
        grip.standing = std::sqrt(vf * vf + vs * vs) < kStaticGripSpeed;
        if (grip.standing) {
            // Holding still, the tyres hold the body against everything that pushes it this step,
            // each its share of the mass (the shares balance the body, so holding it turns it
            // neither way); along their heading only the braked ones hold, so one is enough.
            float bodyMass = std::max(bs.rb->mass(), 1e-4f);
            grip.holdF = vf + pullF + Vector3::Dot(pass.push, f);
            grip.holdS = vs + pullS + Vector3::Dot(pass.push, s);
            grip.massF = pass.brakedSprung > 0.0f ? bodyMass * w.sprungMass_ / pass.brakedSprung : 0.0f;
            grip.massS = w.sprungMass_;
        }
        forceF = ForwardTyreForce(w, load, vf + pullF, vref, massF, grip, dt);
        forceS =
            grip.standing
                ? StaticGrip(w.sideways_, load, grip.holdS, grip.massS, dt)
                : SolveTyreForce(w.sideways_, load, -(vs + pullS) / vref, dt / (massS * vref), true).force;
        float peakF = load * w.forward_.extremumValue * w.forward_.stiffness;
        float peakS = load * w.sideways_.extremumValue * w.sideways_.stiffness;
        float e = (peakF > 0 ? (forceF / peakF) * (forceF / peakF) : 0) +
                  (peakS > 0 ? (forceS / peakS) * (forceS / peakS) : 0);
        if (e > 1.0f) {
            float scale = 1.0f / std::sqrt(e);
            forceF *= scale;
            forceS *= scale;
        }
        AdvanceSpin(w, forceF, dt);
        Vector3 force = n * load + f * forceF + s * forceS;
        btVector3 at = ToBt(hit.point + up * w.forceApp_) - tr.getOrigin();
        b->applyForce(ToBt(force), at);
        if (ground && !ground->isStaticOrKinematicObject())
            ground->applyForce(ToBt(-force), ToBt(hit.point) - ground->getWorldTransform().getOrigin());
    }

    w.grounded_ = true;
    w.compressionM_ = x;
    WheelHit& out = w.hit_;
    out.point = hit.point;
    out.normal = n;
    out.forwardDir = f;
    out.sidewaysDir = s;
    out.force = load;
    out.forwardSlip = (w.omega_ * r - (vf + forceF * dt / massF)) / vref;
    out.sidewaysSlip = std::atan((vs + forceS * dt / massS) / vref);
    out.collider = hit.collider;
}

}  // namespace kv::physics_detail
