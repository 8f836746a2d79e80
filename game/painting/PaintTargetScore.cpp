#include "game/painting/PaintTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <limits>

namespace Velvik
{
engine::Routine PaintTarget::ScoreCoroutine()
{
    for (;;)
    {
        while (!s_RefreshQueue.empty())
        {
            if (!RT256)
            {
                RT256 = std::make_shared<engine::RenderTexture>(256, 256, engine::RenderTextureFormat::RGBA8, true);
                RT4 = std::make_shared<engine::RenderTexture>(4, 4, engine::RenderTextureFormat::RGBA8);
                Tex4 = std::make_shared<engine::Texture2D>(4, 4, false);
            }
            PaintTarget* target = s_RefreshQueue.front().Get();
            s_RefreshQueue.pop_front();
            // Invalid (or destroyed) targets are dropped without using up the frame.
            if (!target || !target->validTarget || !target->splatTex)
                continue;
            target->RefreshScore();
            break;
        }
        co_await engine::NextFrame{};
    }
}

void PaintTarget::RefreshScore()
{
    // Always splatTex, whichever of the pair the last batch wrote.
    engine::Graphics::Blit(splatTex.get(), RT256.get(), *paintBlitMaterial, 3);
    engine::Graphics::Blit(RT256.get(), RT4.get());
    Tex4->ReadPixels(*RT4, 0, 0, 4, 4, 0, 0);
    Tex4->Apply(false);
    glm::vec4 sum(0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += Tex4->GetPixel(x, y);

    const float d = m_ColorableSurface * 16.0f;
    if (d > std::numeric_limits<float>::denorm_min())
        s_TargetScores[GetInstanceId()] = sum / d;
    else
        engine::Log::Warning("MaxColorable surface is zero on " + GetGameObject().GetName());
    RecomputeScores();
}

void PaintTarget::RecomputeScores()
{
    glm::vec4 total(0.0f);
    for (const auto& [id, score] : s_TargetScores)
        total += score;
    s_Scores = s_TargetScores.empty() ? glm::vec4(0.0f) : total / static_cast<float>(s_TargetScores.size());
}

void PaintTarget::ClearScores()
{
    s_TargetScores.clear();
    s_RefreshQueue.clear();
    s_Scores = glm::vec4(0.0f);
}

void PaintTarget::ComputeSurface()
{
    // Run by a tool on objects that never started: the renderer is looked up here.
    paintRenderer = GetComponent<engine::MeshRenderer>();
    ChooseTextureSize();
    SetupPaint();

    // The layout as rasterised, without the extension into neighbours that the bake adds.
    engine::CommandList list("PaintTarget surface");
    DrawWorldPositions(list);
    Execute(list);

    const int size = static_cast<int>(paintTextureSize);
    paintBlitMaterial->SetVector("_SplatTexSize",
                                 glm::vec4(static_cast<float>(size), static_cast<float>(size), 0.0f, 0.0f));
    engine::Graphics::Blit(worldPosTex.get(), splatTex.get(), *paintBlitMaterial, 4);
    engine::Texture2D mask(size, size, false);
    mask.ReadPixels(*splatTex);
    int covered = 0;
    for (const glm::u8vec4& texel : mask.GetPixels32())
        if (texel.a > 127)
            ++covered;
    m_ColorableSurface = static_cast<float>(covered) / static_cast<float>(size * size);
    // splatTex holds the mask now, not paint.
    m_Tiles.MarkPairDifferent();
}
} // namespace Velvik
