/*
 * Fills the labels of an end screen and lights the stars a result has earned. The scene's star
 * colours are saved once on waking, since showing a result overwrites them. Showing then reads
 * those saved colours by star index, so waking must come first and the star list must not grow
 * afterwards.
 */
#include "game/ui/ResultPanel.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/StarRating.h"

ENGINE_REGISTER_COMPONENT(game::ResultPanel, "ResultPanel")

namespace game
{
void ResultPanel::DeclareFields(engine::Fields<ResultPanel>& _F)
{
    _F.Add("m_PlayerShare", &ResultPanel::m_PlayerShare)
        .Add("m_EnemyShare", &ResultPanel::m_EnemyShare)
        .Add("m_Stars", &ResultPanel::m_Stars)
        .Add("m_StarOffColor", &ResultPanel::m_StarOffColor)
        .Add("m_StarOffOutline", &ResultPanel::m_StarOffOutline);
}

void ResultPanel::Awake()
{
    for (const engine::Ref<engine::Text>& star : m_Stars)
    {
        // An unset star still gets a white entry, which keeps both colour lists in step with
        // m_Stars.
        const engine::Text* text = star.Get();
        m_StarColors.push_back(text ? text->GetColor() : glm::vec4(1.0f));
        m_StarOutlines.push_back(text ? text->m_OutlineColor : glm::vec4(1.0f));
    }
}

int ResultPanel::Show(float _PlayerShare, float _EnemyShare)
{
    const int player = GameManager::RoundedPercent(_PlayerShare);
    const int enemy = GameManager::RoundedPercent(_EnemyShare);
    if (engine::Text* text = m_PlayerShare.Get())
        text->SetText("YOU " + ProgressionView::PercentText(player));
    if (engine::Text* text = m_EnemyShare.Get())
        text->SetText("ENEMY " + ProgressionView::PercentText(enemy));
    // Without star labels the result is 0, although the rating itself never drops below one. With
    // labels, 55 against 30 is a margin of 25 and lights two.
    m_LitStars = m_Stars.empty() ? 0 : StarRating::Stars(player, enemy);
    for (size_t i = 0; i < m_Stars.size(); ++i)
    {
        engine::Text* star = m_Stars[i].Get();
        if (!star)
            continue;
        const bool lit = static_cast<int>(i) < m_LitStars;
        star->SetColor(lit ? m_StarColors[i] : m_StarOffColor);
        star->m_OutlineColor = lit ? m_StarOutlines[i] : m_StarOffOutline;
    }
    return m_LitStars;
}
} // namespace game
