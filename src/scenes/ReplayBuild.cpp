/*
 * Lays out the replay controls on a canvas of their own and connects them to the recorder. The
 * buttons hold no pointer to it: each click looks up the current ReplayManager or CameraManager
 * and does nothing when there is none. The panel and the button that opens it start hidden, and
 * both are handed to a ReplayPanel on the canvas, while the HUD, if one exists, gets the panel and
 * its progress bar too.
 */
#include "scenes/ReplayBuild.h"

#include <string>

#include "camera/CameraManager.h"
#include "camera/ReplayManager.h"
#include "camera/ReplayPanel.h"
#include "hud/RaceUI.h"
#include "platform/core/World.h"
#include "race/RaceManager.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"

namespace {

constexpr int kReplaySortingOrder = 20;                                             // above the race HUD
constexpr float kButtonWidth = 190.0f, kButtonHeight = 110.0f, kButtonGap = 20.0f;  // canvas units
constexpr float kBarWidth = 1500.0f, kBarHeight = 24.0f;                            // canvas units
constexpr float kPanelBottom = 40.0f;                                               // canvas units
// The speed buttons, in samples per physics step: rewind fast, rewind, slow... the panel's row.
constexpr int kSpeeds[] = {-4, -2, 2, 4};

ReplayManager* Replay() {
    return ReplayManager::instance.get();
}

// The minus sign is dropped because the word already tells the direction: -4 becomes the rewind
// text followed by 4.
std::string SpeedCaption(int speed) {
    return (speed < 0 ? Texts::Get("replay.rewind") : Texts::Get("replay.forward")) +
           std::to_string(speed < 0 ? -speed : speed);
}

// Takes x as the centre of the first button and leaves it at the centre of the next free place, so
// the caller carries on the same row. Four speeds move it by 4 * 210 = 840.
void SpeedButtons(kv::GameObject* row, float& x) {
    const ui::Place at{{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {kButtonWidth, kButtonHeight}, {0.5f, 0.0f}};
    for (int speed : kSpeeds) {
        ui::Place p = at;
        // The bar covers heights 40 to 64 and the buttons start at 88, which leaves a gap of one
        // bar height.
        p.position = {x, kPanelBottom + kBarHeight * 2};
        ui::Button(row, "AdjustPlaybackSpeed" + std::to_string(speed), SpeedCaption(speed), p, [speed] {
            if (ReplayManager* r = Replay()) r->AdjustPlaybackSpeed(speed);
        });
        x += kButtonWidth + kButtonGap;
    }
}

// Returns the hidden panel and passes the progress bar back through the second argument.
kv::GameObject* Panel(kv::GameObject* canvas, kv::Image*& bar) {
    kv::GameObject* panel = ui::Node(canvas, "replayPanel", ui::Place::Fill());
    struct Entry {
        const char* name;
        const char* text;
        // A plain function pointer, which only lambdas without captures convert to; an entry that
        // needs captured values would need std::function here.
        void (*call)();
    };
    const Entry entries[] = {
        {"RestartReplay", "replay.restart",
         [] {
             if (ReplayManager* r = Replay()) r->RestartReplay();
         }},
        {"PauseReplay", "replay.pause",
         [] {
             if (ReplayManager* r = Replay()) r->PauseReplay();
         }},
        {"SwicthBetweenReplayCameras", "replay.camera",
         [] {
             if (CameraManager::instance) CameraManager::instance->SwicthBetweenReplayCameras();
         }},
        {"ExitReplay", "replay.exit",
         [] {
             if (ReplayManager* r = Replay()) r->ExitReplay();
         }},
    };
    const int count = static_cast<int>(std::size(entries) + std::size(kSpeeds));
    // Centres the row on x = 0. With 4 entries and 4 speeds the first centre is -(8 - 1) * 210 / 2
    // = -735 and the last is 735.
    float x = -(static_cast<float>(count) - 1.0f) * (kButtonWidth + kButtonGap) * 0.5f;
    const ui::Place at{{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {kButtonWidth, kButtonHeight}, {0.5f, 0.0f}};
    for (size_t i = 0; i < std::size(entries); ++i) {
        // Must run before this entry's position is read, as it moves x on: restart sits at -735,
        // the speeds at -525 to 105, and pause follows at 315.
        if (i == 1) SpeedButtons(panel, x);  // restart, the speeds, then pause, camera and exit
        ui::Place p = at;
        p.position = {x, kPanelBottom + kBarHeight * 2};
        ui::Button(panel, entries[i].name, Texts::Get(entries[i].text), p, entries[i].call);
        x += kButtonWidth + kButtonGap;
    }
    bar =
        ui::FilledBar(panel, "progressBar",
                      {{0.5f, 0.0f}, {0.5f, 0.0f}, {0, kPanelBottom}, {kBarWidth, kBarHeight}, {0.5f, 0.0f}},
                      ui::theme::kSecondary, ui::theme::kPanel);
    ui::Label(panel, "replayTitle", Texts::Get("replay.title"),
              ui::Place::Anchored({0.5f, 1.0f}, 0, -40, 600, 90), 56, ui::theme::kText, true);
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildReplay(RaceManager& race) {
    // Reuses a recorder already on the race manager's object, so there is never a second one added
    // here.
    if (!race.GetComponent<ReplayManager>()) race.gameObject()->AddComponent<ReplayManager>();
    kv::GameObject* canvas = ui::Canvas("ReplayCanvas", kReplaySortingOrder);
    kv::Image* bar = nullptr;
    kv::GameObject* panel = Panel(canvas, bar);
    // Placed on the canvas, beside the panel rather than in it, because it has to be visible while
    // the panel is hidden.
    kv::Button* view = ui::Button(canvas, "ViewReplay", Texts::Get("replay.view"),
                                  ui::Place::Anchored({1.0f, 0.0f}, -40, 40, 260, kButtonHeight), [] {
                                      if (ReplayManager* r = Replay()) r->ViewReplay();
                                  });
    view->gameObject()->SetActive(false);
    // Sits on the canvas, which stays active, so hiding the panel or the button does not switch
    // off the component that drives them.
    auto* driver = canvas->AddComponent<ReplayPanel>();
    driver->replayPanel = panel;
    driver->viewButton = view->gameObject();
    driver->progressBar = bar;
    // The HUD has to be built before this call to be found; without one the step is skipped and
    // the ReplayPanel still has its own references.
    if (RaceUI* hud = kv::FindObjectOfType<RaceUI>()) {
        hud->replayPanel = panel;
        hud->progressBar = bar;
    }
}
