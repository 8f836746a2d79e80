#pragma once

#include "engine/assets/LoadContext.h"
#include "engine/assets/Template.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <string>

namespace engine
{
class GameObject;
class Object;
class Scene;
class Transform;
struct TypeInfo;

// Builds objects from their file description, and clones templates and live hierarchies.
class ObjectBuilder
{
public:
    // Fills _Scene from "scenes/<name>.json"; the scene loader of the game.
    static bool LoadScene(Scene& _Scene, std::string& _Error);
    // Fills _Scene from a scene description; _File names it in errors.
    static bool LoadScene(Scene& _Scene, const nlohmann::json& _Doc, const std::string& _File, std::string& _Error);

    // Checks a scene description by building it into a scratch scene without creation steps: the
    // errors LoadScene would give, with no window or GL context needed.
    static bool CheckScene(const nlohmann::json& _Doc, const std::string& _File, std::string& _Error);

    // Objects one load may build, template instances included.
    static constexpr size_t c_MaxObjectsPerLoad = 20000;

    // Builds one object hierarchy under construction; null after _Ctx.Fail, with nothing of it
    // left in _Scene.
    static GameObject* Build(const nlohmann::json& _Description, Scene& _Scene, Transform* _Parent, LoadContext& _Ctx);

    // Reads the fields of a registered type from a JSON object, skipping the keys in _Reserved.
    static bool ReadFields(const nlohmann::json& _Description, const TypeInfo& _Type, Object& _Target,
                           LoadContext& _Ctx, std::initializer_list<const char*> _Reserved);

    // Checks a template by building it into a scratch scene without creation steps.
    static bool Validate(const Template& _Template, std::string& _Error);

    // Clones a template into the loaded scene; its creation steps run at once.
    static GameObject* Instantiate(const Template& _Template, Transform* _Parent = nullptr);
    static GameObject* Instantiate(const Template& _Template, const glm::vec3& _Position, const glm::quat& _Rotation,
                                   Transform* _Parent = nullptr);
    // Clones a live hierarchy: registered fields are copied, references inside it follow the copy.
    static GameObject* Instantiate(const GameObject& _Original, Transform* _Parent = nullptr);

private:
    static bool ReadTransform(const nlohmann::json& _Description, Transform& _Transform, LoadContext& _Ctx);
    static bool ReadComponent(const nlohmann::json& _Description, GameObject& _Object, LoadContext& _Ctx);
    static bool BuildScene(Scene& _Scene, const nlohmann::json& _Doc, const std::string& _File, bool _Validating,
                           std::string& _Error);
    static bool BuildContents(const nlohmann::json& _Description, Scene& _Scene, GameObject& _Object, LoadContext& _Ctx);
    static bool ReadInstanceOverrides(const nlohmann::json& _Description, GameObject& _Object, LoadContext& _Ctx);
    static GameObject* BuildClone(const Template& _Template, Scene& _Scene, Transform* _Parent);
    static GameObject* BuildTemplateInstance(const nlohmann::json& _Description, Scene& _Scene, Transform* _Parent,
                                             LoadContext& _Ctx);
    static GameObject* CloneHierarchy(const GameObject& _Original, Transform* _Parent, class CloneMap& _Map,
                                      std::vector<std::pair<const Object*, Object*>>& _Pairs);
};
} // namespace engine
