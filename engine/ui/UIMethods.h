#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine
{
// The methods scene files may bind to buttons, per registered component type: a table of names
// to calls, filled from static initialisers next to the class.
class UIMethods
{
public:
    using Method = std::function<void(Component&)>;

    template <class T>
    static bool Register(const char* _TypeName, const char* _MethodName, void (T::*_Method)())
    {
        return Add(_TypeName, _MethodName, [_Method](Component& _Target) {
            if (T* typed = dynamic_cast<T*>(&_Target))
                (typed->*_Method)();
        });
    }

    // Null when the type has no method of that name.
    static const Method* Find(const std::string& _TypeName, const std::string& _MethodName);
    static std::vector<std::string> GetMethodNames(const std::string& _TypeName);

private:
    static bool Add(const std::string& _TypeName, const std::string& _MethodName, Method _Method);
    static std::map<std::string, std::map<std::string, Method>>& Table();
};
} // namespace engine

// In the class's source file: ENGINE_REGISTER_UI_METHOD(game::MainMenuView, "MainMenuView", OnPlayButton)
#define ENGINE_REGISTER_UI_METHOD(T, TYPE_NAME, METHOD)                                                       \
    namespace                                                                                                 \
    {                                                                                                         \
    const bool ENGINE_CONCAT(s_UIMethod_, __LINE__) = ::engine::UIMethods::Register<T>(TYPE_NAME, #METHOD, &T::METHOD); \
    }
