/*
 * Keeps track of where in a file the reading stands, so an error can name its JSON place. Readers
 * Push a key or index before going into a value and Pop it afterwards; Fail stores its message
 * with the place of that moment. References that need the whole hierarchy wait in Defer until
 * RunDeferred, which judges success by the stored error, not by what a step returns.
 */
#include "engine/assets/LoadContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine
{
LoadContext::LoadContext(std::string _File, Scene* _Scene) : m_File(std::move(_File)), m_Scene(_Scene) {}

void LoadContext::Push(const std::string& _Key)
{
    // The old length is kept so Pop can cut the place back whatever the escapes: "a/b" under "/x"
    // gives "/x/a~1b", and Pop resizes to 2.
    m_PlaceStack.push_back(m_Place.size());
    // JSON pointer escapes.
    std::string escaped;
    for (char c : _Key)
    {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    m_Place += "/" + escaped;
}

void LoadContext::Push(size_t _Index)
{
    m_PlaceStack.push_back(m_Place.size());
    m_Place += "/" + std::to_string(_Index);
}

void LoadContext::Pop()
{
    if (m_PlaceStack.empty())
        return;
    m_Place.resize(m_PlaceStack.back());
    m_PlaceStack.pop_back();
}

bool LoadContext::Fail(const std::string& _What)
{
    // The first message stays, so callers further out may Fail again without hiding the cause.
    if (m_Error.empty())
        m_Error = m_File + ": " + (m_Place.empty() ? std::string("/") : m_Place) + ": " + _What;
    return false;
}

void LoadContext::Defer(std::function<bool(LoadContext&)> _Step) { m_Deferred.push_back({m_Place, std::move(_Step)}); }

bool LoadContext::RunDeferred()
{
    // A deferred step may defer further steps.
    for (size_t i = 0; i < m_Deferred.size() && !HasFailed(); ++i)
    {
        const std::string saved = m_Place;
        const std::vector<size_t> savedStack = m_PlaceStack;
        m_Place = m_Deferred[i].place;
        m_PlaceStack.clear();
        // Moved out before the call, because a step that defers another can make the vector
        // reallocate.
        auto step = std::move(m_Deferred[i].step);
        step(*this);
        m_Place = saved;
        m_PlaceStack = savedStack;
    }
    m_Deferred.clear();
    return !HasFailed();
}

GameObject* LoadContext::FindObject(const std::string& _Path) const
{
    const size_t slash = _Path.find('/');
    const std::string head = _Path.substr(0, slash);
    for (GameObject* root : m_Roots)
    {
        // Roots may share a name: for "A/B", an A without a B is passed over and the next A is
        // tried.
        if (root->GetName() != head)
            continue;
        if (slash == std::string::npos)
            return root;
        if (Transform* found = root->GetTransform().Find(_Path.substr(slash + 1)))
            return &found->GetGameObject();
    }
    return nullptr;
}

std::string LoadContext::Describe(const nlohmann::json& _Value)
{
    switch (_Value.type())
    {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unknown value";
    }
}
} // namespace engine
