// What each shader of a frame costs per pixel: one quad over a whole 1080 x 1920 target with the
// shader's usual material, finished before the clock stops. A frame's budget on a phone is a few
// full screens of the cheap shaders; this shows which are cheap.
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/BenchGLContext.h"
#include <functional>
#include <memory>

using namespace engine;

namespace
{
constexpr int c_Width = 1080;
constexpr int c_Height = 1920;

struct Case
{
    const char* label;
    const char* shader;
    int pass;
    std::function<void(Material&, MaterialPropertyBlock&)> setUp;
};

// A quad over the whole target, facing a camera at the origin looking down the view axis, with
// normals towards it and second uvs over the paint texture.
const Mesh& ScreenQuad()
{
    static const std::unique_ptr<Mesh> s_Quad = []
    {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh->SetNormals({{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}});
        mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh->SetUV2({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh->SetColors({glm::vec4(1), glm::vec4(1), glm::vec4(1), glm::vec4(1)});
        // Clockwise on screen: front faces (see RenderState.h).
        mesh->SetTriangles({0, 2, 1, 0, 3, 2});
        return mesh;
    }();
    return *s_Quad;
}

std::shared_ptr<const Texture> PaintTexture()
{
    static const std::shared_ptr<Texture2D> s_Paint = []
    {
        auto texture = std::make_shared<Texture2D>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                texture->SetPixel(x, y,
                                  glm::vec4(((x / 16 + y / 16) % 3 == 0) ? 1.0f : 0.0f,
                                            ((x / 16 + y / 16) % 3 == 1) ? 1.0f : 0.0f, 0.0f, 0.0f));
        texture->Apply(false);
        return texture;
    }();
    return s_Paint;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> s_Cases = {
        {"flat copy (the floor of any pass)", "Hidden/Blit", 0, nullptr},
        {"sky, the gradient from the grid's points", "Hidden/Sky", 1,
         [](Material& _M, MaterialPropertyBlock&)
         {
             _M.SetMatrix("_SkyInverseViewProjection", glm::inverse(glm::perspective(1.0f, 0.56f, 0.3f, 200.0f)));
             _M.SetFloat("_SunGlow", 0.6f);
         }},
        {"sky, worked out per pixel (sun in view)", "Hidden/Sky", 1,
         [](Material& _M, MaterialPropertyBlock&)
         {
             _M.SetMatrix("_SkyInverseViewProjection", glm::inverse(glm::perspective(1.0f, 0.56f, 0.3f, 200.0f)));
             _M.SetFloat("_SunGlow", 0.6f);
             _M.SetFloat("_SkyPerPixel", 1.0f);
         }},
        {"Standard matte", "Standard", 0,
         [](Material& _M, MaterialPropertyBlock&) { _M.SetColor("_Color", glm::vec4(0.8f)); }},
        {"Standard glossy", "Standard", 0,
         [](Material& _M, MaterialPropertyBlock&)
         {
             _M.SetColor("_Color", glm::vec4(0.8f));
             _M.SetFloat("_Glossiness", 0.4f);
         }},
        {"paint surface", "Velvik/PaintSurface", 0,
         [](Material& _M, MaterialPropertyBlock&)
         {
             _M.SetColor("_Color", glm::vec4(0.8f));
             _M.SetTexture("_SplatTex", PaintTexture());
             _M.SetColor("_SplatColor1", glm::vec4(0.1f, 0.4f, 1.0f, 1.0f));
             _M.SetColor("_SplatColor2", glm::vec4(1.0f, 0.2f, 0.3f, 1.0f));
         }},
        {"UI image, rounded", "Hidden/UI", 0,
         [](Material&, MaterialPropertyBlock& _P)
         {
             _P.SetColor("_Color", glm::vec4(0.2f, 0.3f, 0.5f, 0.8f));
             _P.SetFloat("_Alpha", 1.0f);
             _P.SetVector("_Size", glm::vec4(1080, 1920, 0, 0));
             _P.SetFloat("_Radius", 60.0f);
         }},
        {"UI image, radial fill", "Hidden/UI", 0,
         [](Material&, MaterialPropertyBlock& _P)
         {
             _P.SetColor("_Color", glm::vec4(0.2f, 0.3f, 0.5f, 0.8f));
             _P.SetFloat("_Alpha", 1.0f);
             _P.SetVector("_Size", glm::vec4(1080, 1920, 0, 0));
             _P.SetFloat("_Radius", 540.0f);
             _P.SetFloat("_Outline", 20.0f);
             _P.SetVector("_Fill", glm::vec4(3, 0.6f, 2, 1));
         }},
        {"UI text", "Hidden/UI", 1,
         [](Material&, MaterialPropertyBlock& _P)
         {
             _P.SetColor("_Tint", glm::vec4(1.0f));
             _P.SetFloat("_Alpha", 1.0f);
         }},
        {"particles", "Particles", 0, nullptr},
    };
    return s_Cases;
}

void BM_FullScreen(benchmark::State& _State)
{
    static const bool s_Context = bench::MakeGLContext("BenchShaders");
    const Case& c = Cases()[static_cast<size_t>(_State.range(0))];
    _State.SetLabel(c.label);
    if (!s_Context)
    {
        _State.SkipWithError("no GL context");
        return;
    }
    Material material(c.shader);
    MaterialPropertyBlock properties;
    properties.SetTexture(
        "_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), &Graphics::GetWhiteTexture()));
    if (c.setUp)
        c.setUp(material, properties);
    RenderTexture target(c_Width, c_Height, RenderTextureFormat::RGBA8, false, true);
    Graphics::SetRenderTarget(&target);
    Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f));
    // The quad at the near side of the view, filling it; the sky's own vertex stage ignores this.
    const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.5f));
    for (auto _ : _State)
    {
        Graphics::DrawMesh(ScreenQuad(), toWorld, material, 0, c.pass, glm::mat4(1.0f), glm::mat4(1.0f), &properties);
        benchmark::DoNotOptimize(target.ReadTexels32(0, 0, 0, 1, 1));
    }
    Graphics::SetRenderTarget(nullptr);
    _State.counters["Mpixel_per_s"] = benchmark::Counter(
        static_cast<double>(_State.iterations()) * c_Width * c_Height * 1e-6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreen)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int _Argc, char** _Argv)
{
    Log::SetQuiet(true);
    benchmark::Initialize(&_Argc, _Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
