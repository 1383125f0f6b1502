#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;

namespace {

class Holder : public Behaviour {
public:
    Ref<GameObject> wheel;           // inside the copied hierarchy
    Ref<Transform> seat;             // inside, a component
    Ref<GameObject> track;           // outside: stays
    std::vector<Ref<Holder>> peers;  // a list mixing inside and outside
    int speed = 0;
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
    Ref<Holder> copy = rh;
    EXPECT_TRUE(rg && rh && copy);
    EXPECT_EQ(rh.get(), h);
    Destroy(h);
    w.Frame(0.01f);
    EXPECT_FALSE(rh);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(rg) << "destroying a component leaves its object";
    EXPECT_EQ(go->GetComponent<Holder>(), nullptr);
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
        h->peers = {Ref<Holder>(h), Ref<Holder>(other)};
    }
    tmpl->SetActive(false);  // templates are inactive objects of the scene

    GameObject* copy = Instantiate(tmpl, Vector3(10, 0, 5), Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Bike(Clone)");
    EXPECT_FALSE(copy->activeSelf()) << "a copy of an inactive template is inactive";
    copy->SetActive(true);

    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    ASSERT_NE(ch, h);
    EXPECT_EQ(ch->speed, 42);
    EXPECT_EQ(ch->awakeSpeed, 42) << "Awake runs after the copy has its state";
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
    EXPECT_EQ(h->peers[0].get(), h);
}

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
