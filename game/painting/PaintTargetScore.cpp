#include "game/painting/PaintTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "game/painting/PaintScoreBoard.h"

#include <limits>

namespace Velvik
{
engine::Routine PaintTarget::ScoreCoroutine()
{
    for (;;)
    {
        // Looked up every step: the board goes with its scene, and the next scene has its own.
        if (PaintScoreBoard* board = PaintScoreBoard::Find())
            board->Step();
        co_await engine::NextFrame{};
    }
}

void PaintTarget::ClearScores()
{
    if (PaintScoreBoard* board = PaintScoreBoard::Find())
        board->Clear();
    s_Scores = glm::vec4(0.0f);
}

bool PaintTarget::IsCoverageSettled()
{
    const PaintScoreBoard* board = PaintScoreBoard::Find();
    return !board || board->IsSettled();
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
    RecordWrite(0);
    m_Tiles.RecordWholeTexture();
}
} // namespace Velvik
