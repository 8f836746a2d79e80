/*
 * Lets a class make itself known by name before main runs, so that files can name it and objects
 * can be built from that name. A registration macro initializes a constant in the class's source
 * file, which builds a description holding a factory and the declared fields, and hands it to the
 * shared tables. Later code looks a description up by name or by class and creates objects through
 * its factory. The tables own the descriptions; callers only borrow them.
 */
#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine
{
class DataAsset;

// What files may name: component and data-asset classes by their type name, with their fields.
struct TypeInfo
{
    std::string name;
    // Tells the two kinds of class apart: ComponentNames lists only types with this set, and
    // CreateComponent relies on it being true.
    bool isComponent = true;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<std::unique_ptr<FieldInfo>> fields;

    // Searches in declaration order and gives null for an unknown name; the result belongs to this
    // TypeInfo.
    const FieldInfo* FindField(const std::string& _Name) const;
};

class TypeRegistry
{
public:
    template <class T>
    static bool RegisterComponent(const char* _Name)
    {
        static_assert(std::is_base_of_v<Component, T>);
        return Add(MakeInfo<T>(_Name, true), typeid(T));
    }
    template <class T>
    static bool RegisterDataAsset(const char* _Name)
    {
        return Add(MakeInfo<T>(_Name, false), typeid(T));
    }

    static const TypeInfo* Find(const std::string& _Name);
    // The registered type of an object's most derived class; null when it has none.
    static const TypeInfo* FindByClass(const std::type_index& _Class);
    static std::vector<std::string> ComponentNames();

    // A new component of a registered type, named so clones and tools can find its type again.
    static std::unique_ptr<Component> CreateComponent(const TypeInfo& _Type);

private:
    template <class T>
    static std::unique_ptr<TypeInfo> MakeInfo(const char* _Name, bool _IsComponent)
    {
        auto info = std::make_unique<TypeInfo>();
        info->name = _Name;
        info->isComponent = _IsComponent;
        // T needs a default constructor and must derive from Object, or the registration does not
        // compile.
        info->create = [] { return std::unique_ptr<Object>(new T()); };
        // A class without a static DeclareFields still registers; its field list just stays empty.
        if constexpr (requires(Fields<T>& _F) { T::DeclareFields(_F); })
        {
            Fields<T> fields;
            T::DeclareFields(fields);
            info->fields = fields.Take();
        }
        return info;
    }
    static bool Add(std::unique_ptr<TypeInfo> _Info, const std::type_index& _Class);
    static std::map<std::type_index, const TypeInfo*>& Classes();
    static std::map<std::string, std::unique_ptr<TypeInfo>>& Types();
};
} // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// In the class's source file: ENGINE_REGISTER_COMPONENT(Velvik::PaintTarget, "PaintTarget")
#define ENGINE_REGISTER_COMPONENT(T, NAME)                                                                    \
    namespace                                                                                                 \
    {                                                                                                         \
    const bool ENGINE_CONCAT(s_Registered_, __LINE__) = ::engine::TypeRegistry::RegisterComponent<T>(NAME);    \
    }
#define ENGINE_REGISTER_DATA_ASSET(T, NAME)                                                                   \
    namespace                                                                                                 \
    {                                                                                                         \
    const bool ENGINE_CONCAT(s_Registered_, __LINE__) = ::engine::TypeRegistry::RegisterDataAsset<T>(NAME);    \
    }
