// Materials and renderers: shader lookup by the usual names, shared versus private materials, and
// how copies of a renderer share them.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

using namespace kv;

// Looks shaders up by name, stores and reads material properties, and follows who shares a
// material among mesh renderers. Renderers hold materials through shared pointers, so the sharing
// checks compare pointers for identity and colours for content. Reading through sharedMaterial()
// leaves the sharing as it is, while material() gives the renderer its own copy, which makes the
// order of calls matter.
TEST(Shader, FindsTheUsualNames) {
    struct Case {
        const char* name;
        Shader::Kind kind;
    };
    for (Case c :
         {Case{"Transparent/Diffuse", Shader::Kind::Transparent},
          Case{"transparent", Shader::Kind::Transparent}, Case{"Standard", Shader::Kind::Lit},
          Case{"Unlit/Texture", Shader::Kind::Unlit}, Case{"Particles/Additive", Shader::Kind::Additive},
          Case{"Skybox/Procedural", Shader::Kind::Skybox}}) {
        const Shader* s = Shader::Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->kind(), c.kind) << c.name;
    }
    EXPECT_EQ(Shader::Find("Mystery/Shader"), nullptr);
    EXPECT_TRUE(Shader::Find("Transparent/Diffuse")->isTransparent());
    EXPECT_EQ(Shader::Find("Transparent/Diffuse")->renderQueue(), 3000);

    // The capture has to exist before both fallbacks, as the count of 2 at the end is one warning
    // from the unknown name and one from the null shader.
    Log::Capture log;
    Material m("Mystery/Shader");
    EXPECT_EQ(m.shader(), Shader::Lit()) << "an unknown name falls back";
    m.SetShader(nullptr);
    EXPECT_EQ(m.shader(), Shader::Lit()) << "a failed Find never empties a material";
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(Material, NamedPropertiesAndTheMainOnes) {
    Material m;
    auto tex = std::make_shared<Texture2D>(4, 4);
    m.SetTexture("_MainTex", tex);
    m.SetColor("_Color", Color(1, 0, 0, 0.5f));
    // The short accessors read the same storage as the names "_MainTex" and "_Color", so either
    // way of setting them shows in the other.
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.color(), Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(m.HasProperty("_EmissionColor"));
    m.SetColor("_EmissionColor", Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.2f, 0.3f, 0.4f, 1));
    // The second argument is returned only while the property is unset; once 0.1 is stored, the
    // same call gives 0.1.
    EXPECT_EQ(m.GetFloat("_Glossiness", 0.7f), 0.7f);
    m.SetFloat("_Glossiness", 0.1f);
    EXPECT_EQ(m.GetFloat("_Glossiness", 0.7f), 0.1f);
}

TEST(MeshRenderer, SharedAndPrivateMaterials) {
    World world;
    auto shared = std::make_shared<Material>();
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(nullptr, shared);
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(nullptr, shared);
    shared->SetColor(Color::red);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::red) << "one change shows on every user";

    // The colour was set to red before this call, so the private copy starts out red and later
    // changes stay with it.
    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared) << "material() makes a private copy";
    EXPECT_EQ(own->color(), Color::red) << "starting from the shared one";
    EXPECT_EQ(a->material(), own) << "and keeps it";
    own->SetColor(Color::blue);
    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A copy (a ghost of the racer) shares the original's materials until it asks for its own.
    GameObject* copy = Instantiate(a->gameObject());
    // The object was copied after a took its private material, so the copy refers to that one and
    // not to the first shared material.
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), own);
    // This splits the copy off before the write, so the alpha of 0.3 never reaches the material it
    // came from.
    c->material()->SetColor(Color(0, 0, 1, 0.3f));
    EXPECT_EQ(own->color().a, 1.0f) << "the original racer keeps its look";

    // Several slots: the last material serves the submeshes past the list.
    b->SetSharedMaterials({shared, own});
    EXPECT_EQ(b->MaterialFor(0), shared.get());
    // Slot 5 is past a list of two, so the lookup stops at the last entry instead of returning
    // null.
    EXPECT_EQ(b->MaterialFor(5), own.get());
    // The plural form gives private copies slot by slot, so neither entry may be the pointer that
    // was set.
    auto mats = b->materials();
    EXPECT_NE(mats[0], shared);
    EXPECT_NE(mats[1], own);
}
