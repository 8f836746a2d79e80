/*
 * Turns JSON descriptions into objects in stages: Build and BuildContents recurse through the
 * hierarchy while it is under construction, then the deferred references run, and
 * FinishConstruction comes last to start the creation steps. A failure before that last stage
 * takes the built objects out again. Templates go through the same Build with a LoadContext of
 * their own, with a stack of paths to stop cycles and a shared count to stop runaway growth. Live
 * hierarchies need no JSON: bare copies are made first, then their fields are filled from the
 * originals.
 */
#include "engine/assets/ObjectBuilder.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/CloneMap.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine
{
namespace
{
bool IsOneOf(const std::string& _Key, std::initializer_list<const char*> _Keys)
{
    return std::any_of(_Keys.begin(), _Keys.end(), [&](const char* _K) { return _Key == _K; });
}

// Templates whose descriptions are being built, outermost first: an instance of one of them
// inside another would build without end.
std::vector<std::string>& InstancingStack()
{
    static std::vector<std::string> s_Stack;
    return s_Stack;
}

// Keeps a template's path on the stack for the length of a scope, so the early returns of a failed
// build pop it too. Not copyable, since a copy would pop a second time.
class Instancing
{
public:
    explicit Instancing(const std::string& _Path) { InstancingStack().push_back(_Path); }
    ~Instancing() { InstancingStack().pop_back(); }
    Instancing(const Instancing&) = delete;
    Instancing& operator=(const Instancing&) = delete;
};

// Objects built by the outermost load under way: templates that instance others many times over
// multiply, and a bound keeps a bad file an error rather than gigabytes.
size_t s_ObjectsBuilt = 0;
// Number of LoadSession objects alive. The count of built objects restarts when this leaves 0, so
// a load begun inside another adds to the outer one's count instead of getting a fresh allowance.
int s_LoadDepth = 0;

class LoadSession
{
public:
    LoadSession()
    {
        if (s_LoadDepth++ == 0)
            s_ObjectsBuilt = 0;
    }
    ~LoadSession() { --s_LoadDepth; }
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;
};

// Takes out a hierarchy whose building failed; none of its creation steps ran.
void Discard(GameObject& _Object, Scene& _Scene, LoadContext& _Ctx)
{
    // The context holds raw pointers, so the root entry goes before the object does. For an object
    // that was never added as a root this removes nothing.
    _Ctx.RemoveRoot(_Object);
    _Scene.DiscardUnbuilt(_Object);
}

// Reads _Key of _Object into _Value when present.
template <class T>
bool ReadOptional(const nlohmann::json& _Object, const char* _Key, T& _Value, LoadContext& _Ctx)
{
    // An absent key is a success that leaves _Value alone, so whatever the caller put there
    // beforehand is the default.
    const auto it = _Object.find(_Key);
    if (it == _Object.end())
        return true;
    _Ctx.Push(_Key);
    const bool ok = FieldTraits<T>::Read(*it, _Value, _Ctx);
    _Ctx.Pop();
    return ok;
}
} // namespace

bool ObjectBuilder::ReadFields(const nlohmann::json& _Description, const TypeInfo& _Type, Object& _Target,
                               LoadContext& _Ctx, std::initializer_list<const char*> _Reserved)
{
    for (const auto& [key, value] : _Description.items())
    {
        if (IsOneOf(key, _Reserved))
            continue;
        // A key that names no field is an error rather than being skipped, so a misspelt field
        // cannot silently keep its default. The key is pushed first so that the error points at
        // it.
        const FieldInfo* field = _Type.FindField(key);
        _Ctx.Push(key);
        if (!field)
        {
            _Ctx.Fail("unknown field \"" + key + "\" of " + _Type.name);
            _Ctx.Pop();
            return false;
        }
        const bool ok = field->Read(value, _Target, _Ctx);
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    return true;
}

bool ObjectBuilder::ReadTransform(const nlohmann::json& _Description, Transform& _Transform, LoadContext& _Ctx)
{
    if (!_Description.is_object())
        return _Ctx.Fail("expected a transform object, found " + LoadContext::Describe(_Description));
    for (const auto& [key, value] : _Description.items())
        if (!IsOneOf(key, {"position", "rotation", "scale"}))
        {
            _Ctx.Push(key);
            _Ctx.Fail("unknown field \"" + key + "\" of the transform (position, rotation, scale)");
            _Ctx.Pop();
            return false;
        }
    // Starts from the current values, so a part missing from the file stays as it is. For a
    // template instance that gives only "position", the rotation and scale of the template
    // survive. The setters run after all three reads succeed, so a bad value leaves the transform
    // untouched.
    glm::vec3 position = _Transform.GetLocalPosition();
    glm::quat rotation = _Transform.GetLocalRotation();
    glm::vec3 scale = _Transform.GetLocalScale();
    if (!ReadOptional(_Description, "position", position, _Ctx) || !ReadOptional(_Description, "rotation", rotation, _Ctx) ||
        !ReadOptional(_Description, "scale", scale, _Ctx))
        return false;
    _Transform.SetLocalPosition(position);
    _Transform.SetLocalRotation(rotation);
    _Transform.SetLocalScale(scale);
    return true;
}

bool ObjectBuilder::ReadComponent(const nlohmann::json& _Description, GameObject& _Object, LoadContext& _Ctx)
{
    if (!_Description.is_object())
        return _Ctx.Fail("expected a component object, found " + LoadContext::Describe(_Description));
    const auto typeIt = _Description.find("type");
    if (typeIt == _Description.end() || !typeIt->is_string())
        return _Ctx.Fail("a component needs a \"type\" string");
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // A type can be registered without being a component; naming one here gets the same error as
    // an unknown name.
    if (!type || !type->isComponent)
    {
        _Ctx.Push("type");
        _Ctx.Fail("unknown component \"" + typeName + "\"");
        _Ctx.Pop();
        return false;
    }
    // The component stays owned here until its scene check and its fields have passed. A failure
    // on the way frees it through the unique_ptr, and the object never gets a half-read component.
    std::unique_ptr<Component> component = TypeRegistry::CreateComponent(*type);
    if (const Scene* scene = _Ctx.GetScene())
        if (const std::string why = component->RefuseScene(*scene); !why.empty())
        {
            _Ctx.Push("type");
            _Ctx.Fail(why);
            _Ctx.Pop();
            return false;
        }
    bool enabled = true;
    if (!ReadOptional(_Description, "enabled", enabled, _Ctx))
        return false;
    // "type" and "enabled" are handled here and are not fields of the component, so without
    // reserving them ReadFields would look them up as such.
    if (!ReadFields(_Description, *type, *component, _Ctx, {"type", "enabled"}))
        return false;
    Component* attached = _Object.AttachComponent(std::move(component));
    attached->SetEnabled(enabled);
    return true;
}

GameObject* ObjectBuilder::BuildTemplateInstance(const nlohmann::json& _Description, Scene& _Scene, Transform* _Parent,
                                                 LoadContext& _Ctx)
{
    for (const auto& [key, value] : _Description.items())
        if (!IsOneOf(key, {"template", "name", "tag", "layer", "active", "transform"}))
        {
            _Ctx.Push(key);
            _Ctx.Fail("unknown field \"" + key + "\" of a template instance (template, name, tag, layer, active, transform)");
            _Ctx.Pop();
            return nullptr;
        }
    std::string path;
    _Ctx.Push("template");
    const bool ok = FieldTraits<std::string>::Read(_Description["template"], path, _Ctx);
    if (ok)
    {
        const std::vector<std::string>& stack = InstancingStack();
        // A path already on the stack means the template is being built further out. With A, B on
        // the stack and B asking for A, the entries after A are listed: "template A instances
        // itself through B". With A alone on the stack the list is empty, so A itself is named.
        if (const auto it = std::find(stack.begin(), stack.end(), path); it != stack.end())
        {
            std::string through;
            for (auto next = it + 1; next != stack.end(); ++next)
                through += (through.empty() ? "" : ", ") + *next;
            _Ctx.Fail("template " + path + " instances itself through " + (through.empty() ? path : through));
            _Ctx.Pop();
            return nullptr;
        }
    }
    TemplateRef templ = ok ? AssetDatabase::GetTemplate(path, _Ctx) : nullptr;
    _Ctx.Pop();
    if (!templ)
        return nullptr;

    // The template's own references resolve inside it.
    LoadContext inner(AssetDatabase::DisplayPath(templ->GetPath()), &_Scene);
    // Passed on so that readers inside the template also know whether the file is just being
    // checked.
    inner.SetValidating(_Ctx.IsValidating());
    GameObject* object = nullptr;
    {
        // The inner block ends the guard right after Build. The path has to be on the stack while
        // nested instances are met, and must be off it again before a sibling instance of the same
        // template is built.
        const Instancing instancing(path);
        object = Build(templ->GetDescription(), _Scene, _Parent, inner);
    }
    // The template's deferred steps run before the overrides below, so they see the hierarchy as
    // the template describes it, not as this instance renames or moves it.
    if (!object || !inner.RunDeferred())
    {
        // The inner error already carries its own file and place, so the full message shows both
        // where the instance stands and what is wrong inside the template.
        _Ctx.Fail("in template \"" + path + "\": " + inner.GetError());
        // Null means that Build has already removed its own part; an object is left here when a
        // deferred step failed.
        if (object)
            Discard(*object, _Scene, inner);
        return nullptr;
    }
    if (!ReadInstanceOverrides(_Description, *object, _Ctx))
    {
        // The inner context is the right one to discard from: Build adds the root to the outer
        // context later, once this method has returned the object.
        Discard(*object, _Scene, inner);
        return nullptr;
    }
    return object;
}

bool ObjectBuilder::ReadInstanceOverrides(const nlohmann::json& _Description, GameObject& _Object, LoadContext& _Ctx)
{
    GameObject* object = &_Object;
    // The values the template gave are the defaults, so a key missing from the instance keeps
    // them. The layer makes a round trip through its name because the file names layers.
    std::string name = object->GetName();
    std::string tag = object->GetTag();
    std::string layer = Layers::LayerToName(object->GetLayer());
    bool active = object->IsActiveSelf();
    if (!ReadOptional(_Description, "name", name, _Ctx) || !ReadOptional(_Description, "tag", tag, _Ctx) ||
        !ReadOptional(_Description, "layer", layer, _Ctx) || !ReadOptional(_Description, "active", active, _Ctx))
        return false;
    const int layerIndex = Layers::NameToLayer(layer);
    if (layerIndex < 0)
    {
        _Ctx.Push("layer");
        _Ctx.Fail("unknown layer \"" + layer + "\"");
        _Ctx.Pop();
        return false;
    }
    object->SetName(name);
    object->SetTag(tag);
    object->SetLayer(layerIndex);
    // The flag is written directly, so the state that depends on the parents has to be recomputed
    // right after it.
    object->m_ActiveSelf = active;
    object->UpdateActiveInHierarchy();
    // A failure here comes after the name, tag, layer and active flag have changed. The object is
    // not restored, as the caller discards it.
    if (const auto it = _Description.find("transform"); it != _Description.end())
    {
        _Ctx.Push("transform");
        const bool transformOk = ReadTransform(*it, object->GetTransform(), _Ctx);
        _Ctx.Pop();
        if (!transformOk)
            return false;
    }
    return true;
}

GameObject* ObjectBuilder::Build(const nlohmann::json& _Description, Scene& _Scene, Transform* _Parent, LoadContext& _Ctx)
{
    if (!_Description.is_object())
    {
        _Ctx.Fail("expected an object description, found " + LoadContext::Describe(_Description));
        return nullptr;
    }
    GameObject* object = nullptr;
    // Instances branch off before the key check, as they allow other keys: "components" or
    // "children" next to "template" is an error. They are not counted here either; the nested
    // Build counts the template's objects, so an instance of a three-object template adds three.
    if (_Description.contains("template"))
    {
        object = BuildTemplateInstance(_Description, _Scene, _Parent, _Ctx);
        // The instance was a root of the inner context, which is gone by now. It is added here so
        // that this file's references can find it and BuildScene can finish it.
        if (object && !_Parent)
            _Ctx.AddRoot(*object);
        return object;
    }

    for (const auto& [key, value] : _Description.items())
        if (!IsOneOf(key, {"name", "tag", "layer", "active", "transform", "components", "children"}))
        {
            _Ctx.Push(key);
            _Ctx.Fail("unknown field \"" + key + "\" of an object (name, tag, layer, active, transform, components, children)");
            _Ctx.Pop();
            return nullptr;
        }

    std::string name = "GameObject";
    std::string tag = "Untagged";
    std::string layer = "Default";
    bool active = true;
    if (!ReadOptional(_Description, "name", name, _Ctx) || !ReadOptional(_Description, "tag", tag, _Ctx) ||
        !ReadOptional(_Description, "layer", layer, _Ctx) || !ReadOptional(_Description, "active", active, _Ctx))
        return nullptr;
    // The layer is resolved before the object is created, so a wrong name leaves nothing to take
    // out of the scene.
    const int layerIndex = Layers::NameToLayer(layer);
    if (layerIndex < 0)
    {
        _Ctx.Push("layer");
        _Ctx.Fail("unknown layer \"" + layer + "\"");
        _Ctx.Pop();
        return nullptr;
    }

    // Counted before creation: object 20000 is still built, and number 20001 fails without being
    // created.
    if (++s_ObjectsBuilt > c_MaxObjectsPerLoad)
    {
        _Ctx.Fail("more than " + std::to_string(c_MaxObjectsPerLoad) + " objects in one load");
        return nullptr;
    }
    object = &_Scene.CreateObject(name, _Parent, true);
    // Objects with a parent are not roots; they are reached by a path from their root.
    if (!_Parent)
        _Ctx.AddRoot(*object);
    object->SetTag(tag);
    object->SetLayer(layerIndex);
    object->m_ActiveSelf = active;
    object->UpdateActiveInHierarchy();
    if (!BuildContents(_Description, _Scene, *object, _Ctx))
    {
        // Makes sure that a failure always has a message. BuildScene decides by HasFailed, so a
        // reader that returned false without calling Fail would otherwise let a partly built scene
        // count as loaded.
        if (!_Ctx.HasFailed())
            _Ctx.Fail("the object cannot be built");
        // When a child fails, it has discarded its own hierarchy already; this then removes the
        // parent with the children that did succeed, and so on up to the root.
        Discard(*object, _Scene, _Ctx);
        return nullptr;
    }
    return object;
}

bool ObjectBuilder::BuildContents(const nlohmann::json& _Description, Scene& _Scene, GameObject& _Object, LoadContext& _Ctx)
{
    GameObject* object = &_Object;

    // The order is fixed whatever the file's key order: the transform, then the components, then
    // the children, so components are attached to an object that already has its local placement.
    if (const auto it = _Description.find("transform"); it != _Description.end())
    {
        _Ctx.Push("transform");
        const bool ok = ReadTransform(*it, object->GetTransform(), _Ctx);
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    if (const auto it = _Description.find("components"); it != _Description.end())
    {
        _Ctx.Push("components");
        if (!it->is_array())
        {
            _Ctx.Fail("expected an array of components, found " + LoadContext::Describe(*it));
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i)
        {
            _Ctx.Push(i);
            const bool ok = ReadComponent((*it)[i], *object, _Ctx);
            _Ctx.Pop();
            if (!ok)
                return false;
        }
        _Ctx.Pop();
    }
    if (const auto it = _Description.find("children"); it != _Description.end())
    {
        _Ctx.Push("children");
        if (!it->is_array())
        {
            _Ctx.Fail("expected an array of objects, found " + LoadContext::Describe(*it));
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i)
        {
            _Ctx.Push(i);
            // Recursion through Build gives children the same key checks, object count and
            // template handling as roots. The non-null parent keeps them out of the context's
            // roots.
            const bool ok = Build((*it)[i], _Scene, &object->GetTransform(), _Ctx) != nullptr;
            _Ctx.Pop();
            if (!ok)
                return false;
        }
        _Ctx.Pop();
    }
    return true;
}

bool ObjectBuilder::LoadScene(Scene& _Scene, std::string& _Error)
{
    // A scene named "Arena" is read from "scenes/Arena.json".
    const std::string relative = "scenes/" + _Scene.GetName() + ".json";
    nlohmann::json doc;
    if (!AssetDatabase::ReadJson(relative, doc, _Error))
        return false;
    return LoadScene(_Scene, doc, AssetDatabase::DisplayPath(relative), _Error);
}

bool ObjectBuilder::LoadScene(Scene& _Scene, const nlohmann::json& _Doc, const std::string& _File, std::string& _Error)
{
    return BuildScene(_Scene, _Doc, _File, false, _Error);
}

bool ObjectBuilder::CheckScene(const nlohmann::json& _Doc, const std::string& _File, std::string& _Error)
{
    // A local scene, so nothing built for the check outlives the call or touches the loaded scene.
    Scene scratch("(validation)", -1);
    return BuildScene(scratch, _Doc, _File, true, _Error);
}

bool ObjectBuilder::BuildScene(Scene& _Scene, const nlohmann::json& _Doc, const std::string& _File, bool _Validating,
                               std::string& _Error)
{
    // Lives until the return, so it still covers FinishConstruction: a template cloned by a
    // creation step there counts toward this load's bound.
    const LoadSession session;
    LoadContext ctx(_File, &_Scene);
    ctx.SetValidating(_Validating);
    // The type is tested before the key lookup, and both before the const operator[], which
    // requires the key to exist.
    if (!_Doc.is_object() || !_Doc.contains("objects") || !_Doc["objects"].is_array())
    {
        ctx.Fail("a scene file is an object with an \"objects\" array");
        _Error = ctx.GetError();
        return false;
    }
    for (const auto& [key, value] : _Doc.items())
        if (key != "objects")
        {
            ctx.Push(key);
            ctx.Fail("unknown field \"" + key + "\" of a scene (objects)");
            _Error = ctx.GetError();
            return false;
        }
    const nlohmann::json& objects = _Doc["objects"];
    ctx.Push("objects");
    // Stops at the first object that fails, as its error is the one reported. An empty array is
    // valid and gives an empty scene.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        ctx.Push(i);
        const bool ok = Build(objects[i], _Scene, nullptr, ctx) != nullptr;
        ctx.Pop();
        if (!ok)
            break;
    }
    ctx.Pop();
    // Deferred steps wait until all roots exist, so an object may refer to one that stands later
    // in the file. They are skipped after a failure, when their targets may be missing.
    if (ctx.HasFailed() || !ctx.RunDeferred())
    {
        _Error = ctx.GetError();
        // Clears the whole scene, not just what this call built, so the scene passed in should
        // hold nothing that must survive a failed load.
        _Scene.DestroyAll();
        return false;
    }
    if (_Validating)
        _Scene.DestroyAll();
    else
        _Scene.FinishConstruction(ctx.GetRoots());
    return true;
}

bool ObjectBuilder::Validate(const Template& _Template, std::string& _Error)
{
    const LoadSession session;
    // The template's own path goes on the stack first, so an instance of it anywhere below is
    // caught as a cycle at the first repeat.
    const Instancing instancing(_Template.GetPath());
    Scene scratch("(validation)", -1);
    LoadContext ctx(AssetDatabase::DisplayPath(_Template.GetPath()), &scratch);
    ctx.SetValidating(true);
    const bool ok = Build(_Template.GetDescription(), scratch, nullptr, ctx) != nullptr && ctx.RunDeferred();
    if (!ok)
        _Error = ctx.GetError();
    // Never constructed: nothing ran, so nothing is torn down but memory.
    scratch.DestroyAll();
    return ok;
}

GameObject* ObjectBuilder::Instantiate(const Template& _Template, Transform* _Parent)
{
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
    {
        Log::Error("Cannot clone " + _Template.GetPath() + ": no scene is loaded");
        return nullptr;
    }
    // The session and the path guard end inside BuildClone. A creation step run by
    // FinishConstruction may therefore clone this same template again without being taken for a
    // cycle.
    GameObject* object = BuildClone(_Template, *scene, _Parent);
    if (object)
        scene->FinishConstruction(*object);
    return object;
}

// Stops short of FinishConstruction and leaves that to the caller, which gives the overload with a
// position the chance to place the object first. A caller that forgets it keeps an object whose
// creation steps never run.
GameObject* ObjectBuilder::BuildClone(const Template& _Template, Scene& _Scene, Transform* _Parent)
{
    const LoadSession session;
    const Instancing instancing(_Template.GetPath());
    LoadContext ctx(AssetDatabase::DisplayPath(_Template.GetPath()), &_Scene);
    GameObject* object = Build(_Template.GetDescription(), _Scene, _Parent, ctx);
    if (!object || !ctx.RunDeferred())
    {
        // All or nothing: what was built goes at once, before any creation step could run.
        Log::Error(ctx.GetError());
        // As in BuildTemplateInstance, an object is left to discard when Build succeeded but a
        // reference did not resolve.
        if (object)
            Discard(*object, _Scene, ctx);
        return nullptr;
    }
    return object;
}

GameObject* ObjectBuilder::Instantiate(const Template& _Template, const glm::vec3& _Position, const glm::quat& _Rotation,
                                       Transform* _Parent)
{
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return nullptr;
    GameObject* object = BuildClone(_Template, *scene, _Parent);
    if (!object)
        return nullptr;
    // Placed before its creation steps run, as they may read where they are.
    object->GetTransform().SetPosition(_Position);
    // Position and rotation replace those of the template's root; its scale stays as described.
    object->GetTransform().SetRotation(_Rotation);
    scene->FinishConstruction(*object);
    return object;
}

// First pass of cloning a live hierarchy: makes the objects and default components, and records in
// _Map which copy belongs to which original. Component fields are left for the second pass, for
// which _Pairs lists what to fill. Needs an active scene, which Instantiate checks.
GameObject* ObjectBuilder::CloneHierarchy(const GameObject& _Original, Transform* _Parent, CloneMap& _Map,
                                          std::vector<std::pair<const Object*, Object*>>& _Pairs)
{
    Scene& scene = *SceneManager::GetActiveScene();
    GameObject& copy = scene.CreateObject(_Original.GetName(), _Parent, true);
    copy.SetTag(_Original.GetTag());
    copy.SetLayer(_Original.GetLayer());
    copy.m_ActiveSelf = _Original.IsActiveSelf();
    copy.UpdateActiveInHierarchy();
    const Transform& from = _Original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.GetLocalPosition());
    to.SetLocalRotation(from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
    // The object and its transform are entered separately, since a field may refer to either one.
    _Map.Add(_Original, copy);
    _Map.Add(from, to);

    for (const auto& component : _Original.GetAllComponents())
    {
        // The copy already has a transform from CreateObject, and its values were set above; going
        // on would attach a second one.
        if (component.get() == &from)
            continue;
        // Looked up by the dynamic class, so a component held through its base pointer is cloned
        // as what it really is.
        const TypeInfo* type = TypeRegistry::FindByClass(typeid(*component));
        if (!type)
        {
            Log::Error("Cannot clone a component of " + _Original.GetName() + ": its class is not registered");
            // Cloning goes on without this component. It gets no entry in the map or the pairs, so
            // the second pass never meets an unregistered class.
            continue;
        }
        Component* cloned = copy.AttachComponent(TypeRegistry::CreateComponent(*type));
        cloned->SetEnabled(component->IsEnabled());
        _Map.Add(*component, *cloned);
        _Pairs.emplace_back(component.get(), cloned);
    }
    // Children come after their parent, because a copy needs its parent's transform at creation.
    for (size_t i = 0; i < from.GetChildCount(); ++i)
        CloneHierarchy(from.GetChild(i)->GetGameObject(), &to, _Map, _Pairs);
    return &copy;
}

GameObject* ObjectBuilder::Instantiate(const GameObject& _Original, Transform* _Parent)
{
    if (!SceneManager::GetActiveScene())
        return nullptr;
    CloneMap map;
    std::vector<std::pair<const Object*, Object*>> pairs;
    GameObject* copy = CloneHierarchy(_Original, _Parent, map, pairs);
    // Fields once every copy exists, so references inside the hierarchy can follow.
    for (const auto& [original, cloned] : pairs)
    {
        // Not null: CloneHierarchy adds a pair only after finding the type of the original.
        const TypeInfo* type = TypeRegistry::FindByClass(typeid(*original));
        for (const auto& field : type->fields)
            field->Copy(*original, *cloned, map);
    }
    // Last, so creation steps find the copied fields and references in place instead of defaults.
    copy->GetScene().FinishConstruction(*copy);
    return copy;
}
} // namespace engine
