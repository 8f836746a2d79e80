#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine
{
class GameObject;
class Scene;
class Transform;

// The state of one file being read: where in it we are, the first error met, the references
// that wait for the whole hierarchy, and the objects built so far.
class LoadContext
{
public:
    LoadContext(std::string _File, Scene* _Scene);

    const std::string& GetFile() const { return m_File; }
    Scene* GetScene() const { return m_Scene; }

    // The place in the file, as a JSON pointer ("/objects/0/components/2/splatScale").
    const std::string& GetPlace() const { return m_Place; }
    void Push(const std::string& _Key);
    void Push(size_t _Index);
    void Pop();

    // Records the first error ("file: place: what") and returns false.
    bool Fail(const std::string& _What);
    bool HasFailed() const { return !m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }

    // Runs after the whole hierarchy of the file exists, at the place it was asked from.
    void Defer(std::function<bool(LoadContext&)> _Step);
    bool RunDeferred();

    // Roots of the file's hierarchy, where reference paths start.
    void AddRoot(GameObject& _Root) { m_Roots.push_back(&_Root); }
    void RemoveRoot(const GameObject& _Root) { std::erase(m_Roots, &_Root); }
    const std::vector<GameObject*>& GetRoots() const { return m_Roots; }
    // A root name or a path of names from a root separated by '/'; null when absent.
    GameObject* FindObject(const std::string& _Path) const;

    // True when the file is only checked: no object is built for good.
    bool IsValidating() const { return m_Validating; }
    void SetValidating(bool _Validating) { m_Validating = _Validating; }

    static std::string Describe(const nlohmann::json& _Value);

private:
    struct DeferredStep
    {
        std::string place;
        std::function<bool(LoadContext&)> step;
    };

    std::string m_File;
    Scene* m_Scene;
    std::string m_Place;
    std::vector<size_t> m_PlaceStack;
    std::string m_Error;
    std::vector<DeferredStep> m_Deferred;
    std::vector<GameObject*> m_Roots;
    bool m_Validating = false;
};
} // namespace engine
