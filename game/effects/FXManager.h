#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Ref.h"
#include "game/core/SingletonMB.h"
#include "game/effects/FX.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

namespace game
{
// Plays short effects by key from rings of clones made once, on creation: playing a key moves
// the next clone of its ring to the place and restarts it, taking over the oldest one when more
// are asked for than the ring holds. Nothing is created or destroyed during play.
class FXManager : public SingletonMB<FXManager>
{
public:
    // The ring of one key. In files: {"m_Key": "SplashBlue", "m_Prefab": "templates/fx/SplashBlue.json",
    // "m_MaxCount": 16}; the template's root must carry an FX.
    struct FXPack
    {
        std::string m_Key;
        engine::TemplateRef m_Prefab;
        int m_MaxCount = 0;
        int m_CurrentIndex = 0;
        // "FX_" + m_Key, at the top of the scene.
        engine::Ref<engine::GameObject> m_Container;
        std::vector<engine::Ref<FX>> m_Instances;

        // Builds the ring in _Scene: every clone a child of the container, switched off.
        void Init(engine::Scene& _Scene);
        // Stops, moves, switches on and plays the next clone, then advances the ring.
        void Play(const glm::vec3& _Position, const glm::quat& _Rotation);
    };

    static void DeclareFields(engine::Fields<FXManager>& _F);
    // Clones one pack may hold.
    static constexpr int c_MaxPoolSize = 256;

    std::vector<FXPack> m_Packs;
    // Index into m_Packs by key, built on creation.
    std::map<std::string, size_t> m_PackDic;

    // A key without a pack plays nothing.
    void PlayFX(const std::string& _Key, const glm::vec3& _Position, const glm::quat& _Rotation);
    // Null for a key without a pack.
    FXPack* GetPack(const std::string& _Key);

    void Awake() override;
};
} // namespace game

namespace engine
{
template <> struct FieldTraits<game::FXManager::FXPack>
{
    static bool Read(const nlohmann::json& _J, game::FXManager::FXPack& _V, LoadContext& _Ctx);
    // Only what files set: a copied manager builds its own rings.
    static void Copy(const game::FXManager::FXPack& _From, game::FXManager::FXPack& _To, const CloneMap&);
};
} // namespace engine
