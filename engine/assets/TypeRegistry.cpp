/*
 * Keeps the process-wide tables that turn a type name from a file, or a C++ class, into its
 * description. Registration fills two maps together: one owns each description by name, the other
 * points into it by class. Lookups return plain pointers that stay valid because entries are never
 * removed or replaced.
 */
#include "engine/assets/TypeRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace engine
{
const FieldInfo* TypeInfo::FindField(const std::string& _Name) const
{
    for (const auto& field : fields)
        if (field->GetName() == _Name)
            return field.get();
    return nullptr;
}

std::map<std::string, std::unique_ptr<TypeInfo>>& TypeRegistry::Types()
{
    // Built on first use, so registrations run by static initializers of other source files find
    // it ready in whatever order they run.
    static std::map<std::string, std::unique_ptr<TypeInfo>> s_Types;
    return s_Types;
}

std::map<std::type_index, const TypeInfo*>& TypeRegistry::Classes()
{
    static std::map<std::type_index, const TypeInfo*> s_Classes;
    return s_Classes;
}

const TypeInfo* TypeRegistry::FindByClass(const std::type_index& _Class)
{
    const auto it = Classes().find(_Class);
    return it == Classes().end() ? nullptr : it->second;
}

bool TypeRegistry::Add(std::unique_ptr<TypeInfo> _Info, const std::type_index& _Class)
{
    auto& types = Types();
    if (types.count(_Info->name))
    {
        // Two classes under one name would make files ambiguous: a programming error.
        std::fprintf(stderr, "error: type \"%s\" is registered twice\n", _Info->name.c_str());
        std::abort();
    }
    // Taken before the move below empties _Info; the object itself stays where it is, so this
    // pointer remains good.
    Classes()[_Class] = _Info.get();
    types[_Info->name] = std::move(_Info);
    return true;
}

const TypeInfo* TypeRegistry::Find(const std::string& _Name)
{
    const auto it = Types().find(_Name);
    return it == Types().end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::ComponentNames()
{
    std::vector<std::string> names;
    for (const auto& [name, info] : Types())
        if (info->isComponent)
            names.push_back(name);
    return names;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const TypeInfo& _Type)
{
    std::unique_ptr<Object> object = _Type.create();
    // The cast is unchecked: _Type must describe a component, not a data asset.
    auto component = std::unique_ptr<Component>(static_cast<Component*>(object.release()));
    component->m_TypeName = _Type.name;
    return component;
}
} // namespace engine
