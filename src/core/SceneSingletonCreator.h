#pragma once
// Finds or makes the one component of a service class for a look-up.

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace game {

namespace SceneSingletonCreator {

// The first active T in the loaded scenes, else a new T on a new object that is never saved, named after
// T's class ("DataManager"). OnSingletonInit runs on whichever is returned. None while the game is not
// playing, or when T's creation step refused the new component.
template <class T>
T* CreateSceneSingleton() {
    if (!platform::Application::isPlaying()) return nullptr;
    T* instance = platform::FindObjectOfType<T>();
    if (!instance) {
        platform::GameObject* holder = platform::GameObject::Create();
        instance = holder->AddComponent<T>();  // runs T's creation step, which registers it
        holder->SetHideFlags(platform::HideFlags::DontSave);
        holder->SetName(T::ClassName());
        if (!instance) return nullptr;
    }
    instance->OnSingletonInit();
    return instance;
}

}  // namespace SceneSingletonCreator

}  // namespace game
