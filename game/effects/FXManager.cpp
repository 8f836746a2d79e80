/*
 * Builds pools of switched-off effect clones and replays them by key. Loading comes first: the
 * FieldTraits functions at the end read and check each pack from JSON, and a pack that breaks a
 * rule fails the load. Awake then indexes the packs by key and has each indexed one build its
 * clones. From there PlayFX finds the pack through GetPack, and the pack restarts its next clone.
 * The clone later switches itself off through FX::Update, so no call hands it back to the pool.
 */
#include "game/effects/FXManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <memory>

ENGINE_REGISTER_COMPONENT(game::FXManager, "FXManager")

namespace game
{
void FXManager::DeclareFields(engine::Fields<FXManager>& _F)
{
    _F.Add("m_Packs", &FXManager::m_Packs);
}

void FXManager::Awake()
{
    m_PackDic.clear();
    // The first pack of a key wins. A later duplicate is never initialised, so it stays in m_Packs
    // with no clones and no key leading to it.
    for (size_t i = 0; i < m_Packs.size(); ++i)
    {
        // A second pack of a key would only shadow the first and waste its clones.
        if (!m_PackDic.emplace(m_Packs[i].m_Key, i).second)
        {
            engine::Log::Error("FXManager on " + GetGameObject().GetName() + ": the key \"" + m_Packs[i].m_Key +
                               "\" has more than one pack; the later one is left out");
            continue;
        }
        m_Packs[i].Init(GetGameObject().GetScene());
    }
}

// The pointer goes into the m_Packs vector, so it holds only until that vector grows or is
// reassigned. m_PackDic stores positions, which means packs must not be reordered or removed after
// Awake.
FXManager::FXPack* FXManager::GetPack(const std::string& _Key)
{
    const auto found = m_PackDic.find(_Key);
    return found != m_PackDic.end() ? &m_Packs[found->second] : nullptr;
}

void FXManager::PlayFX(const std::string& _Key, const glm::vec3& _Position, const glm::quat& _Rotation)
{
    if (FXPack* pack = GetPack(_Key))
        pack->Play(_Position, _Rotation);
}

void FXManager::FXPack::Init(engine::Scene& _Scene)
{
    m_CurrentIndex = 0;
    engine::GameObject& container = _Scene.CreateObject("FX_" + m_Key);
    m_Container = &container;
    m_Instances.clear();
    // A count of zero or less is a valid way to turn a pack off: it stays silent and logs nothing,
    // even without a template.
    if (m_MaxCount < 1)
        return;
    if (!m_Prefab)
    {
        engine::Log::Error("FX_" + m_Key + ": the pack has no effect template; it plays nothing");
        return;
    }
    m_Instances.reserve(static_cast<size_t>(m_MaxCount));
    for (int i = 0; i < m_MaxCount; ++i)
    {
        // Instantiate logs its own failures.
        engine::GameObject* clone = engine::Instantiate(m_Prefab, &container.GetTransform());
        // Clones built before a failure are kept, so the ring may be shorter than m_MaxCount. Play
        // therefore goes by the size of m_Instances and not by the count asked for.
        if (!clone)
            break;
        FX* fx = clone->GetComponent<FX>();
        if (!fx)
        {
            // Files are checked for this when read; a template made in code is not.
            engine::Log::Error("FX_" + m_Key + ": the effect template has no FX on its root; it plays nothing");
            engine::Destroy(clone);
            break;
        }
        // Off until its first Play, so the clone neither shows nor runs down its delay while it
        // waits.
        clone->SetActive(false);
        m_Instances.emplace_back(fx);
    }
}

void FXManager::FXPack::Play(const glm::vec3& _Position, const glm::quat& _Rotation)
{
    if (m_Instances.empty())
        return;
    // The index is a public field, so it is brought back into range before it is used.
    if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(m_Instances.size()))
        m_CurrentIndex = 0;
    // An empty reference plays nothing this time, but the index still moves on, so one lost clone
    // cannot block the ring.
    if (FX* fx = m_Instances[static_cast<size_t>(m_CurrentIndex)].Get())
    {
        // The order matters: Stop ends what the clone may still be doing at its old place, the
        // move comes before it is switched on so that it never appears there, and Play comes last
        // to restart the delay, emitters and sounds at the new place.
        fx->Stop();
        fx->GetTransform().SetPositionAndRotation(_Position, _Rotation);
        fx->GetGameObject().SetActive(true);
        fx->Play();
    }
    // With three clones the index runs 0, 1, 2, 0, so the fourth call reuses the clone of the
    // first.
    m_CurrentIndex = m_CurrentIndex + 1 == static_cast<int>(m_Instances.size()) ? 0 : m_CurrentIndex + 1;
}
} // namespace game

namespace engine
{
namespace
{
// The template's root names a component class derived from FX. A root that is itself a
// template reference is checked when it is cloned.
bool HasFXOnRoot(const nlohmann::json& _Description)
{
    if (_Description.contains("template"))
        return true;
    const auto components = _Description.find("components");
    if (components == _Description.end() || !components->is_array())
        return false;
    for (const nlohmann::json& component : *components)
    {
        if (!component.is_object() || !component.contains("type") || !component["type"].is_string())
            continue;
        // A type name does not tell its base class, so a throwaway instance is created just to
        // test it. Derived effects such as FX_Projectile pass as well.
        const TypeInfo* type = TypeRegistry::Find(component["type"].get<std::string>());
        if (type && type->isComponent && dynamic_cast<game::FX*>(type->create().get()))
            return true;
    }
    return false;
}

// Reads one optional key. An absent key succeeds and leaves _Value as it was, so a new pack
// without m_MaxCount keeps 0. Pop runs even when the read fails, which keeps the context's path
// balanced.
template <class T> bool ReadPackKey(const nlohmann::json& _J, const char* _Key, T& _Value, LoadContext& _Ctx)
{
    if (!_J.contains(_Key))
        return true;
    _Ctx.Push(_Key);
    const bool ok = FieldTraits<T>::Read(_J[_Key], _Value, _Ctx);
    _Ctx.Pop();
    return ok;
}
} // namespace

bool FieldTraits<game::FXManager::FXPack>::Read(const nlohmann::json& _J, game::FXManager::FXPack& _V,
                                                LoadContext& _Ctx)
{
    if (!_J.is_object())
        return _Ctx.Fail("expected an effect pack {\"m_Key\", \"m_Prefab\", \"m_MaxCount\"}, found " +
                         LoadContext::Describe(_J));
    // Since absent keys are accepted, a misspelt "m_Maxcount" would otherwise leave the count at 0
    // and the pack silent without a word.
    for (const auto& [key, value] : _J.items())
        if (key != "m_Key" && key != "m_Prefab" && key != "m_MaxCount")
            return _Ctx.Fail("unknown effect pack field \"" + key + "\"");
    if (!ReadPackKey(_J, "m_Key", _V.m_Key, _Ctx) || !ReadPackKey(_J, "m_Prefab", _V.m_Prefab, _Ctx) ||
        !ReadPackKey(_J, "m_MaxCount", _V.m_MaxCount, _Ctx))
        return false;
    // Every clone is built on creation: a typo of 100000 would cost gigabytes before the first frame.
    if (_V.m_MaxCount > game::FXManager::c_MaxPoolSize)
    {
        _Ctx.Push("m_MaxCount");
        _Ctx.Fail("a pool of " + std::to_string(_V.m_MaxCount) + " clones is above the limit of " +
                  std::to_string(game::FXManager::c_MaxPoolSize));
        _Ctx.Pop();
        return false;
    }
    // A pack without a template passes here; Init reports it if clones were asked for.
    if (_V.m_Prefab && !HasFXOnRoot(_V.m_Prefab->GetDescription()))
    {
        _Ctx.Push("m_Prefab");
        _Ctx.Fail("the effect template \"" + _V.m_Prefab->GetPath() + "\" has no FX component on its root");
        _Ctx.Pop();
        return false;
    }
    return true;
}

void FieldTraits<game::FXManager::FXPack>::Copy(const game::FXManager::FXPack& _From, game::FXManager::FXPack& _To,
                                                const CloneMap&)
{
    // The index, container and instances stay out: they belong to the source's ring, and sharing
    // them would let two managers move the same clones.
    _To.m_Key = _From.m_Key;
    _To.m_Prefab = _From.m_Prefab;
    _To.m_MaxCount = _From.m_MaxCount;
}
} // namespace engine
