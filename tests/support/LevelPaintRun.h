#pragma once

// Paints a shipped level with random hits of both sides and counts its coverage exactly, to hold
// the game's running estimate against. Header only: the coverage test and the painting benchmark
// both use it.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTexture.h"
#include "game/core/Level.h"
#include "game/painting/PaintTarget.h"
#include "game/projectiles/Projectile.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace level_paint
{
// Clones templates/levels/<_Name>.json of the shipped assets into the active scene.
inline game::Level* InstantiateLevel(const std::string& _Name, std::string& _Error)
{
    engine::LoadContext context("templates/levels/" + _Name + ".json", engine::SceneManager::GetActiveScene());
    engine::TemplateRef level = engine::AssetDatabase::GetTemplate(context.GetFile(), context);
    engine::GameObject* clone = level ? engine::Instantiate(level) : nullptr;
    if (!clone)
    {
        _Error = context.GetError();
        return nullptr;
    }
    return clone->GetComponent<game::Level>();
}

// _Count shots as the two sides fire them: from a point of the camera's orbit at a random height
// towards a random point within the level's shooting radius, painting what lies around the hit as
// a bullet does. Sides alternate; two shots in eight (one a side) are bomb-sized bursts, so that more than one
// batch waits on some targets.
inline void Shoot(const game::Level& _Level, int _Count, int& _Shot)
{
    for (int i = 0; i < _Count; ++i, ++_Shot)
    {
        const float yaw = engine::Random::Range(0.0f, 6.2831853f);
        const float height = engine::Random::Range(4.0f, 20.0f);
        const glm::vec3 origin(std::sin(yaw) * _Level.m_CameraDist, height, std::cos(yaw) * _Level.m_CameraDist);
        const glm::vec2 disc = engine::Random::InsideUnitCircle() * _Level.m_ShootRadius;
        const glm::vec3 aim(disc.x, engine::Random::Range(0.0f, 3.0f), disc.y);
        const auto hit = engine::Physics::Raycast(origin, aim - origin, 500.0f);
        if (!hit)
            continue;
        const int channel = _Shot % 2;
        const bool burst = _Shot % 8 >= 6;
        Velvik::Brush brush = game::Projectile::MakeBrush(burst ? 8.0f : 2.2f, channel);
        game::Projectile::PaintCollidersAround(hit->point, burst ? 2.5f : 1.0f, hit->normal, brush,
                                               burst ? game::PaintTally::Source::BOMB : game::PaintTally::Source::BULLET,
                                               burst ? 2 : 1);
    }
}

// Nothing waits to be drawn or measured.
inline bool Settled()
{
    for (Velvik::PaintTarget* target :
         engine::SceneManager::GetActiveScene()->FindComponents<Velvik::PaintTarget>(true))
        if (!target->m_Splats.empty())
            return false;
    return Velvik::PaintTarget::IsCoverageSettled();
}

// Every texel of every target's latest paint texture, over the covered texels of its world
// positions, counted for its strongest channel when that one is above one half (the first of
// equal ones); each target's share of its surface, then the mean over all targets of the scene,
// invalid ones at zero.
inline glm::vec4 ExactMeanCoverage()
{
    const std::vector<Velvik::PaintTarget*> targets =
        engine::SceneManager::GetActiveScene()->FindComponents<Velvik::PaintTarget>(true);
    glm::vec4 total(0.0f);
    for (const Velvik::PaintTarget* target : targets)
    {
        if (!target->validTarget || !target->splatTex)
            continue;
        const engine::RenderTexture& latest = target->evenFrame ? *target->splatTexAlt : *target->splatTex;
        const std::vector<glm::u8vec4> paint = latest.ReadTexels32();
        const std::vector<glm::vec4> world = target->worldPosTex->ReadTexels();
        glm::dvec4 counts(0.0);
        double surface = 0.0;
        for (size_t i = 0; i < paint.size(); ++i)
        {
            if (world[i].a <= 0.75f)
                continue;
            surface += 1.0;
            int channel = 0;
            for (int c = 1; c < 4; ++c)
                if (paint[i][c] > paint[i][channel])
                    channel = c;
            if (paint[i][channel] > 127)
                counts[channel] += 1.0;
        }
        if (surface > 0.0)
            total += glm::vec4(counts / surface);
    }
    return targets.empty() ? glm::vec4(0.0f) : total / static_cast<float>(targets.size());
}

// Largest and median of a list of differences.
struct Spread
{
    double largest = 0.0;
    double median = 0.0;
};
inline Spread SpreadOf(std::vector<double> _Values)
{
    Spread spread;
    if (_Values.empty())
        return spread;
    std::sort(_Values.begin(), _Values.end());
    spread.largest = _Values.back();
    const size_t n = _Values.size();
    spread.median = n % 2 ? _Values[n / 2] : 0.5 * (_Values[n / 2 - 1] + _Values[n / 2]);
    return spread;
}
} // namespace level_paint
