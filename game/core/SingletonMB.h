#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <mutex>
#include <string>
#include <typeinfo>

namespace game
{
// The simple class name of a type ("GameManager"), for the singleton warning.
std::string SimpleClassName(const std::type_info& _Type);

// Base of every manager component: T::Instance() finds the one active T of the loaded scene the
// first time it is asked for and caches it until that component is destroyed. It never creates one.
template <class T>
class SingletonMB : public engine::Component
{
public:
    static T* Instance()
    {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (T* cached = _instance.Get())
            return cached;
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        if (!scene)
        {
            _instance.Reset();
            return nullptr;
        }
        const std::vector<T*> found = scene->FindComponents<T>();
        _instance = found.empty() ? nullptr : found.front();
        if (found.size() >= 2)
            engine::Log::Warning("There is more than one manager of this type in this scene : " + SimpleClassName(typeid(T)));
        return _instance.Get();
    }

    static void SetActive(bool _Active)
    {
        if (T* instance = Instance())
            instance->GetGameObject().SetActive(_Active);
    }

    void OnApplicationQuit() override { _isQuitting = true; }
    void OnDestroy() override { OnDestroySpecific(); }

protected:
    virtual void OnDestroySpecific() {}

private:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool _isQuitting = false;
};
} // namespace game
