#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIMethods.h"

#include <string>

namespace engine
{
// A call a scene file binds to a button: "Path/Of/Object/TypeName.Method", the object by its
// path in the same file, the type by its registered name, the method from that type's table.
// Everything is checked when the file is read, so a misspelt binding is a load error.
struct UIAction
{
    std::string binding;
    Ref<Component> target;
    const UIMethods::Method* method = nullptr;

    // False when the target is gone.
    bool Invoke() const;
};

template <>
struct FieldTraits<UIAction>
{
    static bool Read(const nlohmann::json& _J, UIAction& _V, LoadContext& _Ctx);
    static void Copy(const UIAction& _From, UIAction& _To, const CloneMap& _Map);
};
} // namespace engine
