/*
 * Binds a button to a component's method by name and calls it. Reading checks the text, type and
 * method at once but leaves the object to a deferred step, as it is looked up by path among the
 * file's objects. Invoke needs both target and method, and copying redirects the target to its
 * clone where there is one.
 */
#include "engine/ui/UIAction.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace engine
{
bool UIAction::Invoke() const
{
    Component* component = target.Get();
    if (!component || !method)
        return false;
    (*method)(*component);
    return true;
}

bool FieldTraits<UIAction>::Read(const nlohmann::json& _J, UIAction& _V, LoadContext& _Ctx)
{
    if (!_J.is_string())
        return _Ctx.Fail("expected a binding \"Object/Path/TypeName.Method\", found " + LoadContext::Describe(_J));
    const std::string binding = _J.get<std::string>();
    const size_t slash = binding.rfind('/');
    // Searched from the last slash, so object names may hold dots: "Menu/v1.2/Panel.Close" splits
    // into "Menu/v1.2", "Panel" and "Close".
    const size_t dot = binding.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (slash == std::string::npos || slash == 0 || dot == std::string::npos || dot == slash + 1 ||
        dot + 1 == binding.size())
        return _Ctx.Fail("expected a binding \"Object/Path/TypeName.Method\", found \"" + binding + "\"");
    const std::string path = binding.substr(0, slash);
    const std::string typeName = binding.substr(slash + 1, dot - slash - 1);
    const std::string methodName = binding.substr(dot + 1);

    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent)
        return _Ctx.Fail("unknown component \"" + typeName + "\" in the binding \"" + binding + "\"");
    const UIMethods::Method* method = UIMethods::Find(typeName, methodName);
    if (!method)
    {
        const std::vector<std::string> known = UIMethods::GetMethodNames(typeName);
        std::string list;
        for (const std::string& name : known)
            list += (list.empty() ? "" : ", ") + name;
        return _Ctx.Fail("unknown method \"" + methodName + "\" of " + typeName +
                         (known.empty() ? " (it has no methods buttons can call)" : " (known: " + list + ")"));
    }
    _V.binding = binding;
    _V.method = method;
    // Drops an earlier target, so Invoke returns false until the deferred step sets the new one.
    _V.target.Reset();
    // The deferred step writes through this pointer, so the action must stay at the same address
    // until it has run; the strings are captured by copy because they are locals.
    UIAction* field = &_V;
    _Ctx.Defer([field, path, typeName](LoadContext& _C) {
        GameObject* object = _C.FindObject(path);
        if (!object)
            return _C.Fail("dangling reference: no object \"" + path + "\" in this file");
        // The first component with exactly this type name is taken.
        for (const auto& component : object->GetAllComponents())
            if (component->GetTypeName() == typeName)
            {
                field->target = component.get();
                return true;
            }
        return _C.Fail("object \"" + path + "\" has no " + typeName + " component");
    });
    return true;
}

void FieldTraits<UIAction>::Copy(const UIAction& _From, UIAction& _To, const CloneMap& _Map)
{
    _To.binding = _From.binding;
    _To.method = _From.method;
    Component* target = _From.target.Get();
    // A target cloned along with the action is replaced by its clone, so a copied button acts on
    // its own copy; a target outside the cloned objects stays shared.
    if (Object* mapped = _Map.Find(target))
        _To.target = dynamic_cast<Component*>(mapped);
    else
        _To.target = target;
}
} // namespace engine
