/*
 * Activates the assigned screen object on start and returns to the menu from home.
 */
#include "flow/multiplayerinputmanager.h"

#include "flow/SceneNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

void multiplayerinputmanager::Start() {
    if (inputmanager) inputmanager->SetActive(true);
}

void multiplayerinputmanager::home() { kv::SceneManager::LoadScene(SceneNames::kMenu); }
