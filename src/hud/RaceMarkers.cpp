/*
 * A timed scan over the scene's Statistics components builds markers for racers that carry none
 * yet. Progress is read from the hierarchy: a direct child with the tag's or the arrow's name
 * makes the scan pass that racer by. The player goes to AddArrow, an opponent to AddNameTag when
 * names are on, and AddPointer copies a template for either. Each helper creates its object and
 * hands the racer to the component it adds.
 */
#include "hud/RaceMarkers.h"

#include <string>

#include "hud/RacerName.h"
#include "platform/core/World.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/TextMesh.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace {

const char* const kTagName = "RacerNameTag";
const char* const kPointerName = "RacerPointer";
const char* const kArrowName = "WaypointArrow";
const kv::Color kArrowColor{1.0f, 0.85f, 0.15f, 1.0f};
const kv::Color kRankColor{1.0f, 0.80f, 0.20f, 1.0f};

// Looks at direct children only and compares whole names, so renaming a marker object would make
// the scan miss it.
bool HasChild(const kv::Transform* t, const std::string& name) {
    for (const kv::Transform* c : t->children())
        if (c->gameObject()->name == name) return true;
    return false;
}

kv::TextMesh* Line(kv::GameObject* tag, const char* name, float y, int fontSize, const kv::Color& color) {
    kv::GameObject* go = kv::GameObject::Create(name, tag->transform());
    go->transform()->SetLocalPosition({0.0f, y, 0.0f});
    // Text is drawn readable from behind its forward axis: the player, behind the racer, reads it.
    auto* text = go->AddComponent<kv::TextMesh>();
    text->characterSize = RaceMarkers::kCharacterSize;
    text->fontSize = fontSize;
    text->anchor = kv::TextAnchor::MiddleCenter;
    text->alignment = kv::TextMesh::Alignment::Center;
    text->richText = false;
    text->color = color;
    // The line starts switched off and stays unseen until other code activates it.
    go->SetActive(false);
    return text;
}

}  // namespace

void RaceMarkers::Start() {
    InvokeRepeating(&RaceMarkers::MarkRacers, 0.0f, kCheckSeconds);
}

void RaceMarkers::MarkRacers() {
    RaceManager* race = RaceManager::instance;
    // Without a race manager this pass does nothing; the repeating call tries again on its next
    // turn.
    if (!race) return;
    for (Statistics* racer : kv::FindObjectsOfType<Statistics>()) {
        const bool isPlayer = racer->IsPlayer();
        kv::Transform* t = racer->transform();
        if (HasChild(t, kTagName) || HasChild(t, kArrowName)) continue;
        if (isPlayer)
            AddArrow(*racer);
        else if (race->showRacerNames)
            AddNameTag(*racer);
        if (race->showRacerPointers) AddPointer(*racer, isPlayer);
    }
}

void RaceMarkers::AddNameTag(Statistics& racer) {
    kv::GameObject* tag = kv::GameObject::Create(kTagName);
    auto* name = tag->AddComponent<RacerName>();
    // The lines stack upwards from the tag's origin: distance at 0, name at 0.45 and position at
    // 0.9.
    name->racerPosition = Line(tag, "racerPosition", 2.0f * kLineHeight, 44, kRankColor);
    name->racerName = Line(tag, "racerName", kLineHeight, 36, kv::Color::white);
    name->racerDistance = Line(tag, "racerDistance", 0.0f, 30, kv::Color::white);
    // The labels and the target are filled in before Initialize, which takes no arguments, so it
    // can find them set.
    name->target = racer.transform();
    name->Initialize();
}

void RaceMarkers::AddPointer(Statistics& racer, bool isPlayer) {
    RaceManager* race = RaceManager::instance;
    kv::GameObject* original = isPlayer ? race->playerPointer.get() : race->opponentPointer.get();
    if (!original) return;
    // The pointer stays out of the racer's hierarchy: it keeps its own height and heading.
    kv::GameObject* pointer = kv::Instantiate(original);
    pointer->name = std::string(kPointerName) + " " + racer.gameObject()->name;
    // Switched on explicitly, so that a template kept inactive still gives an active copy.
    pointer->SetActive(true);
    auto* follow = pointer->AddComponent<RacerPointer>();
    follow->target = racer.transform();
    follow->height = 0.0f;  // the pointer's mesh already lies high above its origin
}

void RaceMarkers::AddArrow(Statistics& player) {
    // The mesh and material are built for the first arrow and reused by later ones.
    if (!arrowMesh_) {
        kv::MeshBuilder b;
        b.SetColor(kArrowColor);
        const float h = kArrowLength * 0.5f;
        // With a length of 0.9, h is 0.45: a flat triangle with its tip at z 0.45 and a base 0.54
        // wide at z -0.45, pointing along the parent's forward axis.
        b.AddTriangle({-h * 0.6f, 0, -h}, {0, 0, h}, {h * 0.6f, 0, -h});
        arrowMesh_ = b.Build(kArrowName);
        arrowMaterial_ = std::make_shared<kv::Material>(kv::Shader::Unlit());
        arrowMaterial_->SetColor(kArrowColor);
        // The triangle has a single face, which culling would hide from one side.
        arrowMaterial_->doubleSided = true;
    }
    kv::GameObject* arrow = kv::GameObject::Create(kArrowName, player.transform());
    arrow->transform()->SetLocalPosition({0.0f, kArrowHeight, 0.0f});
    arrow->AddComponent<kv::MeshRenderer>(arrowMesh_, arrowMaterial_);
    // The component sits on the player's object, so switching the arrow off below does not switch
    // the component off with it.
    auto* pointer = player.gameObject()->AddComponent<WaypointArrow>();
    pointer->waypointArrow = arrow->transform();
    pointer->_stats = &player;
    arrow->SetActive(false);
}
