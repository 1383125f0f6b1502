/*
 * Tests how object references and hierarchy copies behave together. A Ref turns null once its
 * target is destroyed, and Instantiate redirects references that point inside the copied hierarchy
 * while leaving outside ones alone. Two small behaviours carry the evidence: one holds references
 * and plain data, the other has a routine and a timed call running. Both record something in
 * Awake, which shows what a copy already has when it wakes.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;

namespace {

class Holder : public Behaviour {
public:
    Ref<GameObject> wheel;           // inside the copied hierarchy
    Ref<Transform> seat;             // inside, a component
    Ref<GameObject> track;           // outside: stays
    // The list checks that remapping reaches into containers and decides for each element.
    std::vector<Ref<Holder>> peers;  // a list mixing inside and outside
    int speed = 0;
    // -1 means Awake has not run; afterwards it holds the speed that Awake saw.
    int awakeSpeed = -1;
    void Awake() override { awakeSpeed = speed; }
};

}  // namespace

TEST(Ref, GoesNullWhenItsObjectIsDestroyed) {
    World w;
    auto* go = GameObject::Create("bike");
    auto* h = go->AddComponent<Holder>();
    Ref<GameObject> rg = go;
    Ref<Holder> rh = h;
    // A second Ref to the same target must go null as well, not just the first.
    Ref<Holder> copy = rh;
    EXPECT_TRUE(rg && rh && copy);
    EXPECT_EQ(rh.get(), h);
    Destroy(h);
    // Destroy takes effect at the end of a frame, so one has to run before the Refs read null.
    w.Frame(0.01f);
    EXPECT_FALSE(rh);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(rg) << "destroying a component leaves its object";
    EXPECT_EQ(go->GetComponent<Holder>(), nullptr);
    // Unlike Destroy, this takes effect at once, so no frame is needed before the checks.
    DestroyImmediate(go);
    EXPECT_FALSE(rg);
    EXPECT_TRUE(rg == nullptr);
}

TEST(Instantiate, CopiesTheHierarchyAndRemapsInnerReferences) {
    World w;
    auto* track = GameObject::Create("track");
    auto* tmpl = GameObject::Create("Bike");
    auto* wheel = GameObject::Create("Wheel", tmpl->transform());
    auto* seat = GameObject::Create("Seat", wheel->transform());
    // This offset should survive the copy: the wheel adds no height, so the copied seat ends up at
    // a world height of 1.
    seat->transform()->SetLocalPosition({0, 1, 0});
    Holder* h;
    Holder* other;
    {
        World::BuildScope scope(w);
        h = tmpl->AddComponent<Holder>();
        other = track->AddComponent<Holder>();
        h->wheel = wheel;
        h->seat = seat->transform();
        h->track = track;
        h->speed = 42;
        // The first entry points into the template and must be remapped; the second points at the
        // track and must stay.
        h->peers = {Ref<Holder>(h), Ref<Holder>(other)};
    }
    tmpl->SetActive(false);  // templates are inactive objects of the scene

    GameObject* copy = Instantiate(tmpl, Vector3(10, 0, 5), Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Bike(Clone)");
    EXPECT_FALSE(copy->activeSelf()) << "a copy of an inactive template is inactive";
    // An inactive copy has not woken yet; activating it runs Awake, which sets awakeSpeed.
    copy->SetActive(true);

    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    ASSERT_NE(ch, h);
    EXPECT_EQ(ch->speed, 42);
    EXPECT_EQ(ch->awakeSpeed, 42) << "Awake runs after the copy has its state";
    // Looks the wheel up below the copy, so the checks compare against the copied object and not
    // the template's.
    GameObject* cw = copy->transform()->Find("Wheel")->gameObject();
    EXPECT_EQ(ch->wheel.get(), cw);
    EXPECT_EQ(ch->seat.get(), copy->transform()->Find("Wheel/Seat"));
    EXPECT_EQ(ch->track.get(), track) << "references outside the copy stay";
    ASSERT_EQ(ch->peers.size(), 2u);
    EXPECT_EQ(ch->peers[0].get(), ch);
    EXPECT_EQ(ch->peers[1].get(), other);
    EXPECT_EQ(cw->name, "Wheel") << "only the root gets the suffix";
    EXPECT_NEAR(copy->transform()->Find("Wheel/Seat")->position().y, 1.0f, 1e-5);
    EXPECT_NEAR(copy->transform()->position().x, 10.0f, 1e-5);

    // The original is untouched.
    EXPECT_EQ(h->wheel.get(), wheel);
    // Remapping must write only to the copy's list.
    EXPECT_EQ(h->peers[0].get(), h);
}

// The copy has its own children, so destroying the template takes neither the copy nor its Part
// away.
TEST(Instantiate, ACopyLivesOnWhenItsTemplateIsDestroyed) {
    World w;
    auto* tmpl = GameObject::Create("T");
    GameObject::Create("Part", tmpl->transform());
    GameObject* copy = Instantiate(tmpl);
    Ref<GameObject> rc = copy;
    DestroyImmediate(tmpl);
    EXPECT_TRUE(rc);
    EXPECT_NE(copy->transform()->Find("Part"), nullptr);
}

namespace {

// A live behaviour with a routine and a repeating timed call running while it is copied.
class Busy : public Behaviour {
public:
    int ticks = 0;
    int calls = 0;
    Ref<GameObject> part;                  // inside the copy
    // The Ref is hidden inside the callable, so this covers remapping where no Ref field is
    // visible.
    std::function<GameObject*()> partOf;   // a Ref captured in a callback: also inside
    Vector3 awakePosition;
    void Awake() override { awakePosition = transform()->position(); }
    void Call() { ++calls; }
    // Never returns; it adds one tick each time a frame resumes it.
    Routine Tick() {
        while (true) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

}  // namespace

TEST(Instantiate, ALiveOriginalKeepsItsRoutinesAndTimedCallsAndTheCopyGetsNone) {
    World w;
    auto* go = GameObject::Create("Busy");
    auto* part = GameObject::Create("Part", go->transform());
    auto* b = go->AddComponent<Busy>();
    b->part = part;
    Ref<GameObject> captured = part;
    // Captures the Ref by value, so the callback carries its own reference to the part.
    b->partOf = [captured] { return captured.get(); };
    b->StartCoroutine(b->Tick());
    b->InvokeRepeating(&Busy::Call, 0.0f, 0.05f);
    // Lets the routine and the timed call get going, so the copy is made from a busy original.
    w.RunFor(0.1f);

    auto* copy = Instantiate(go)->GetComponent<Busy>();
    ASSERT_NE(copy, nullptr);
    GameObject* copyPart = copy->transform()->Find("Part")->gameObject();
    EXPECT_EQ(copy->part.get(), copyPart);
    EXPECT_EQ(copy->partOf(), copyPart) << "a Ref inside a copied callback is remapped too";
    EXPECT_EQ(b->partOf(), part);
    EXPECT_FALSE(copy->IsInvoking());

    // Takes a baseline for each object, so the checks measure only what happens after the copy.
    const int ticks = b->ticks, calls = b->calls, copyTicks = copy->ticks, copyCalls = copy->calls;
    w.RunFor(0.2f);
    // Twelve ticks in 0.2 s means frames of 1/60 s, and a call every 0.05 s gives four; the
    // tolerance of one allows for where the frame edges fall.
    EXPECT_NEAR(b->ticks - ticks, 12, 1);
    EXPECT_NEAR(b->calls - calls, 4, 1);
    EXPECT_EQ(copy->ticks, copyTicks) << "routines are not copied";
    EXPECT_EQ(copy->calls, copyCalls) << "timed calls are not copied";

    // The copy runs its own; destroying the original leaves them alone.
    copy->StartCoroutine(copy->Tick());
    copy->InvokeRepeating(&Busy::Call, 0.0f, 0.05f);
    // After this b is gone, so only the copy may be read below.
    DestroyImmediate(go);
    w.RunFor(0.2f);
    EXPECT_NEAR(copy->ticks - copyTicks, 12, 1);
    EXPECT_NEAR(copy->calls - copyCalls, 4, 1);
}

TEST(Instantiate, ACopyOfAChildIsPlacedBeforeItWakes) {
    World w;
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({5, 0, 0});
    auto* child = GameObject::Create("Child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // Keeps Busy from waking while it is added; Awake runs when the child is activated again.
    child->SetActive(false);
    child->AddComponent<Busy>();
    child->SetActive(true);

    GameObject* copy = Instantiate(child);
    // The copy has no parent but keeps the child's world position: 5 from the parent plus 1 local
    // gives 6.
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_NEAR(copy->transform()->position().x, 6.0f, 1e-5);
    // A value other than 6 would mean Awake ran before the copy was placed.
    EXPECT_NEAR(copy->GetComponent<Busy>()->awakePosition.x, 6.0f, 1e-5) << "Awake sees where the copy is";
    // Compares the characters, since equal names need not share one pointer.
    EXPECT_STREQ(copy->GetComponent<Busy>()->TypeName(), child->GetComponent<Busy>()->TypeName());
    EXPECT_STREQ(copy->transform()->TypeName(), "Transform");
}
