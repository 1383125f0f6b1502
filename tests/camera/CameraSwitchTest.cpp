// The camera manager: one camera at a time with the listener on it, the replay toggle, the minimap
// rule, the one listener of the scene; the cinematic camera's posts and zoom.
#include <string>

#include "camera/CameraRig.h"
#include "platform/audio/AudioListener.h"
#include "race/TrackManager.h"

namespace camtest {
namespace {

// The fixture stands up three cameras and a manager, and the tests read results by object name:
// Enabled() gives the cameras that are on, Ears() the object the listener hangs from. Manager()
// must run before either is used, since Ears() follows the manager pointer without a null check.
class Switching : public CameraRig {
protected:
    kv::Camera *grid = nullptr, *player = nullptr, *cinematic = nullptr;
    CameraManager* manager = nullptr;

    kv::Camera* Cam(const char* name) { return kv::GameObject::Create(name)->AddComponent<kv::Camera>(); }
    // The manager wakes with the cameras the scene hands it; `withGrid` false leaves the grid one unset.
    CameraManager* Manager(bool withGrid = true) {
        grid = withGrid ? Cam("Grid") : nullptr;
        player = Cam("Player");
        player->gameObject()->AddComponent<PlayerCamera>();
        cinematic = Cam("Cinematic");
        auto* go = kv::GameObject::Create("CameraManager");
        // The object stays inactive while the component is added and its fields are filled, so the
        // manager wakes at SetActive(true) with its cameras already in place. On an active object
        // it would wake inside AddComponent, before they are set.
        go->SetActive(false);
        manager = go->AddComponent<CameraManager>();
        manager->startingGridCamera = grid;
        manager->playerCamera = player;
        manager->cinematicCamera = cinematic;
        go->SetActive(true);
        return manager;
    }
    // Joins the names of the enabled cameras in a fixed order, each followed by a space. Two
    // cameras on at once would read "Grid Player ", so a match with a single name also proves that
    // the others are off; an empty string means none is on.
    std::string Enabled() const {
        std::string out;
        for (kv::Camera* c : {grid, player, cinematic})
            if (c && c->enabled()) out += c->gameObject()->name + " ";
        return out;
    }
    kv::Transform* Ears() const { return manager->audioListener->transform()->parent(); }
};

TEST_F(Switching, ExactlyOneCameraRendersAndTheListenerRidesOnIt) {
    Manager();
    ASSERT_EQ(manager->cameraList.size(), 3u);
    EXPECT_EQ(CameraManager::instance.get(), manager);
    struct Case {
        void (CameraManager::*activate)();
        const char* expected;
    };
    // The player camera comes twice, so it is reached once from the grid view and once from the
    // cinematic one. The expected names carry the trailing space that Enabled() adds.
    for (const Case& c : {Case{&CameraManager::ActivateStartingGridCamera, "Grid "},
                          Case{&CameraManager::ActivatePlayerCamera, "Player "},
                          Case{&CameraManager::ActivateCinematicCamera, "Cinematic "},
                          Case{&CameraManager::ActivatePlayerCamera, "Player "}}) {
        SCOPED_TRACE(c.expected);
        (manager->*c.activate)();
        EXPECT_EQ(Enabled(), c.expected);
        // Fatal on purpose: the next line goes through this parent and would crash if the listener
        // hung from nothing.
        ASSERT_NE(Ears(), nullptr);
        EXPECT_EQ(Ears()->gameObject()->name + " ", c.expected);
        // Being a child of the camera is not enough: an offset kept from the previous parent would
        // leave the ears away from the lens.
        EXPECT_TRUE(manager->audioListener->transform()->localPosition() == kv::Vector3::zero);
    }
}

TEST_F(Switching, AnUnsetCameraIsLeftOutAndSwitchingToItTurnsEveryCameraOff) {
    Manager(/*withGrid=*/false);
    EXPECT_EQ(manager->cameraList.size(), 2u);
    // The grid field is null here, so the call has nothing to turn on, yet it still turns the
    // other two off.
    manager->ActivateStartingGridCamera();
    EXPECT_EQ(Enabled(), "");
    // The list was already filled when the manager woke. A second pass has to skip both the null
    // grid field and the two cameras it already holds, or the size would grow past 2.
    manager->AddCamerasToCameraList();
    EXPECT_EQ(manager->cameraList.size(), 2u) << "listing again adds nothing twice";
}

TEST_F(Switching, TheReplayButtonTogglesBetweenTheCinematicViewAndThePlayerViewpoints) {
    Manager();
    Bike();
    auto* eyes = kv::GameObject::Create("Eyes", bike->transform());
    // The bike's single viewpoint, which becomes index 0 in the follow script's cycle; -1 stands
    // for the chase view.
    eyes->AddComponent<ChildCameraPosition>()->mode = CameraMode::FirstPerson;
    Race(RaceState::Replay);
    // Lets the follow script find the bike and collect its viewpoint before the first press.
    Frames(2);
    auto* follow = player->GetComponent<PlayerCamera>();
    manager->ActivateCinematicCamera();
    struct Step {
        const char* enabled;
        int index;
    };
    // From the cinematic view, the first press shows the player camera in chase (-1) and the
    // second moves to the viewpoint (0). The third runs past the last viewpoint, which resets the
    // index to -1 and, in a replay, hands over to the cinematic camera. The fourth starts the
    // round again.
    for (const Step& s :
         {Step{"Player ", -1}, Step{"Player ", 0}, Step{"Cinematic ", -1}, Step{"Player ", -1}}) {
        manager->SwicthBetweenReplayCameras();
        EXPECT_EQ(Enabled(), s.enabled);
        EXPECT_EQ(follow->index, s.index);
    }
}

TEST_F(Switching, TheMinimapRendersOnlyWhileTheRaceRuns) {
    Manager();
    kv::Camera* minimap = Cam("Minimap");
    manager->minimapCamera = minimap;
    Frames(1);
    EXPECT_TRUE(minimap->enabled()) << "no race manager: left as the scene set it";
    RaceManager* race = Race(RaceState::StartingGrid);
    struct Case {
        RaceState state;
        bool on;
    };
    // Racing is listed again after Paused to show that the minimap comes back on and is not just
    // switched off once. The state is written straight into the race manager, and the frame that
    // follows lets the camera manager act on it.
    for (const Case& c :
         {Case{RaceState::StartingGrid, false}, Case{RaceState::Racing, true}, Case{RaceState::Paused, false},
          Case{RaceState::Racing, true}, Case{RaceState::Complete, false}, Case{RaceState::KnockedOut, false},
          Case{RaceState::Replay, false}}) {
        SCOPED_TRACE(RaceStateName(c.state));
        race->_raceState = c.state;
        Frames(1);
        EXPECT_EQ(minimap->enabled(), c.on);
    }
}

TEST_F(Switching, TheLevelManagersMinimapCameraIsUsedWhenTheSceneGaveNone) {
    Manager();
    auto* levelGo = kv::GameObject::Create("Levelmanager");
    levelGo->SetActive(false);
    auto* level = levelGo->AddComponent<Levelmanager>();
    level->MiniCamera = Cam("MiniCamera");
    // Set by hand because the level manager's object is kept inactive; the camera manager needs no
    // more from it than its camera field.
    Levelmanager::mee = level;
    Race(RaceState::Racing);
    // Switched off first, so finding it on after the frame shows that the manager drove this
    // camera, its own minimap field having been left unset.
    level->MiniCamera->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(level->MiniCamera->enabled());
}

TEST_F(Switching, TheSceneKeepsOneListener) {
    auto* stray = kv::GameObject::Create("Stray")->AddComponent<kv::AudioListener>();
    // A raw pointer would dangle once the listener is destroyed, whereas the Ref then tests false
    // and can be checked.
    kv::Ref<kv::AudioListener> strayRef = stray;
    Manager();
    Frames(1);
    EXPECT_FALSE(strayRef) << "destroyed";
    EXPECT_EQ(kv::FindObjectsOfType<kv::AudioListener>().size(), 1u);
    EXPECT_EQ(manager->audioListener->gameObject()->name, "AudioListener");
}

// Nothing in the test clears the static, so the null comes from the reference noticing that its
// object was destroyed. The static accessor must cope with that too and return null instead of
// following it.
TEST_F(Switching, TheInstanceReadsNullOnceItsSceneObjectIsGone) {
    Manager();
    kv::DestroyImmediate(manager->gameObject());
    EXPECT_FALSE(CameraManager::instance);
    EXPECT_EQ(CameraManager::PlayerCameraBehaviour(), nullptr);
}

class Cinematic : public CameraRig {
protected:
    // Posts are named from 1 in list order, so the second position becomes "Post2", the name the
    // nearest-post test expects. The parent stays at the origin and the positions are world
    // positions.
    kv::GameObject* Posts(const char* name, std::initializer_list<kv::Vector3> at) {
        auto* parent = kv::GameObject::Create(name);
        int i = 0;
        for (const kv::Vector3& p : at) {
            auto* post = kv::GameObject::Create("Post" + std::to_string(++i), parent->transform());
            post->transform()->SetPosition(p);
        }
        return parent;
    }
    CinematicCamera* Camera() {
        auto* go = kv::GameObject::Create("CinematicCamera");
        go->AddComponent<kv::Camera>();
        return go->AddComponent<CinematicCamera>();
    }
};

TEST_F(Cinematic, WatchesFromTheNearestPostAndZoomsByDistance) {
    Posts("CinematicCamParent", {{0, 5, 100}, {0, 5, 15}, {0, 5, -60}});
    // The bike is 100, 15 and 60 m from the posts, so the second is nearest. It stands at the
    // posts' height, which makes the expected view from z 15 point level along -z.
    Bike({0, 5, 0});
    CinematicCamera* cam = Camera();
    Frames(1);
    EXPECT_EQ(cam->cameraPositions.size(), 3u);
    EXPECT_EQ(cam->NowInindex, "Post2");
    EXPECT_TRUE(cam->transform()->position() == kv::Vector3(0, 5, 15));
    EXPECT_GT(kv::Vector3::Dot(cam->transform()->forward(), {0, 0, -1}), 0.9999f);

    struct Case {
        float distance, fov;
    };
    // The values fit 60 - 900 / distance with a floor of 30: 60 m gives 45 and 120 m gives 52.5,
    // while 15 m would give 0 without the floor.
    for (const Case& c : {Case{15, 30}, Case{30, 30}, Case{60, 45}, Case{120, 52.5f}})
        EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(c.distance), c.fov) << c.distance << " m";
    // The zoom is given time to settle; at 15 m the wanted angle is the 30 degree floor.
    Seconds(10.0f);
    EXPECT_NEAR(cam->GetComponent<kv::Camera>()->fieldOfView, 30.0f, 0.01f);
}

TEST_F(Cinematic, TakesThePostsOfTheCurrentTrackOrInAFreeRideTheScenesOwn) {
    kv::GameObject* own = Posts("CinematicCamParent", {{0, 0, 10}});
    // Named differently from the scene's own posts, so a lookup by that name cannot return these;
    // they are reached through the track's field.
    kv::GameObject* trackPosts = Posts("TrackPosts", {{0, 0, 20}, {0, 0, 30}});
    Bike();
    {
        SCOPED_TRACE("no level manager (free ride)");
        CinematicCamera* cam = Camera();
        Frames(1);
        EXPECT_EQ(cam->CameraPositionsParent.get(), own->transform());
        EXPECT_EQ(cam->cameraPositions.size(), 1u);
    }
    {
        SCOPED_TRACE("a level manager whose scene is gone");
        auto* levelGo = kv::GameObject::Create("Levelmanager");
        levelGo->SetActive(false);
        Levelmanager::mee = levelGo->AddComponent<Levelmanager>();
        // Leaves the static pointing at a destroyed object. The camera has to treat that like
        // having no level manager and fall back to the scene's own posts.
        kv::DestroyImmediate(levelGo);
        CinematicCamera* cam = Camera();
        Frames(1);
        EXPECT_EQ(cam->CameraPositionsParent.get(), own->transform());
    }
    {
        SCOPED_TRACE("level 2 of a live level manager");
        auto* levelGo = kv::GameObject::Create("Levelmanager");
        levelGo->SetActive(false);
        auto* level = levelGo->AddComponent<Levelmanager>();
        Levelmanager::mee = level;
        for (int i = 0; i < 3; ++i) {
            auto* t = kv::GameObject::Create("Track" + std::to_string(i + 1))->AddComponent<TrackManager>();
            // Level numbers start at 1, so level 2 is the track at index 1, the one given posts.
            // An off-by-one would land on a track without them.
            if (i == 1) t->CinematicCamParent = trackPosts;
            level->AllMyTracks.emplace_back(t);
        }
        CareerLink::currentLevel = [] { return 2; };
        CinematicCamera* cam = Camera();
        Frames(1);
        // The scene's own posts still exist at this point, so this also shows that the track's
        // posts take precedence.
        EXPECT_EQ(cam->CameraPositionsParent.get(), trackPosts->transform());
        EXPECT_EQ(cam->cameraPositions.size(), 2u);
    }
}

}  // namespace
}  // namespace camtest
