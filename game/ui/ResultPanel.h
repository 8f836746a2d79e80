#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>

#include <vector>

namespace game
{
// The result an end screen shows: both colours' final shares as percentages and, on a success,
// the stars earned, lit in their own colour and the rest dimmed. Every label is optional.
class ResultPanel : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<ResultPanel>& _F);

    engine::Ref<engine::Text> m_PlayerShare;
    engine::Ref<engine::Text> m_EnemyShare;
    // Left to right; the first n are lit for n stars.
    std::vector<engine::Ref<engine::Text>> m_Stars;
    glm::vec4 m_StarOffColor{0.16f, 0.2f, 0.31f, 1.0f};
    glm::vec4 m_StarOffOutline{0.08f, 0.1f, 0.17f, 1.0f};

    // Shares 0 to 1, shown as the level's end test rounds them. Returns the stars lit.
    int Show(float _PlayerShare, float _EnemyShare);
    int GetStars() const { return m_LitStars; }

    void Awake() override;

private:
    // The stars' own colours, kept from the scene to light them again on a later show.
    std::vector<glm::vec4> m_StarColors;
    std::vector<glm::vec4> m_StarOutlines;
    int m_LitStars = 0;
};
} // namespace game
