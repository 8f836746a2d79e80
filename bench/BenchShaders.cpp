// What each shader of a frame costs per pixel: one quad over a whole 1080 x 1920 target with the
// shader's usual material, finished before the clock stops. A frame's budget on a phone is a few
// full screens of the cheap shaders; this shows which are cheap. cpu_ms is the CPU time of the
// process per screen, llvmpipe's rasteriser threads included.
//
// PA_SHADERS=<folder> reads the shaders from another folder (an older tree's assets/shaders, to
// compare side by side); PA_SHADERS_DUMP=<folder> writes each case's picture there as <case>.png,
// to compare what two sets of shaders show.
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/BenchGLContext.h"
#include <algorithm>
#include <cstdlib>
#include <ctime>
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
    // The arena's materials have no base texture: their cases leave _MainTex unset, so the
    // look-up the game skips is not counted.
    bool mainTex = true;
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

std::shared_ptr<const Texture> PaintTexture();

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The sun's shadow as the forward renderer sets it (the game's light: strength 0.6, a 1024 map),
// over the quad: a box's shadow across its middle, so both lit and shadowed pixels are drawn.
void SetShadowGlobals()
{
    static const std::shared_ptr<ShadowMap> s_Map = []
    {
        auto map = std::make_shared<ShadowMap>(1024);
        Material caster("Hidden/ShadowCaster");
        Mesh box;
        box.SetVertices({{-0.4f, -2, 0.2f}, {0.4f, -2, 0.2f}, {0.4f, 2, 0.2f}, {-0.4f, 2, 0.2f}});
        box.SetTriangles({0, 1, 2, 0, 2, 3});
        map->BeginCasters();
        Graphics::DrawMesh(box, glm::mat4(1.0f), caster, 0, 0, glm::mat4(1.0f), glm::mat4(1.0f));
        Graphics::SetRenderTarget(nullptr);
        return map;
    }();
    const float texel = 1.0f / 1024.0f;
    // World xy over the map, depth from the view axis; the quad sits behind the caster.
    const glm::mat4 toMap =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    Shader::SetGlobalTexture("_ShadowMap", s_Map);
    Shader::SetGlobalMatrix("_ShadowMatrix", toMap);
    Shader::SetGlobalVector("_ShadowParams", glm::vec4(0.6f, texel, texel * 0.5f / 8.0f, 44.0f * texel));
    Shader::SetGlobalVector("_LightDirection", glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, 0.5f)), 1.0f));
    Shader::SetGlobalColor("_LightColor", glm::vec4(1.0f));
    Shader::SetGlobalColor("_AmbientSky", glm::vec4(0.45f, 0.5f, 0.6f, 1.0f));
    Shader::SetGlobalColor("_AmbientGround", glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
    Shader::SetGlobalVector("_WorldSpaceCameraPos", glm::vec4(0.0f, 0.0f, -2.0f, 1.0f));
}

void SetPaint(Material& _M)
{
    _M.SetTexture("_SplatTex", PaintTexture());
    _M.SetColor("_SplatColor1", glm::vec4(0.1f, 0.4f, 1.0f, 1.0f));
    _M.SetColor("_SplatColor2", glm::vec4(1.0f, 0.2f, 0.3f, 1.0f));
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
             SetPaint(_M);
         }},
        // The arena's usual surfaces: gloss 0.15 and the sun's shadow (pass 1).
        {"Standard, the arena's (gloss 0.15, shadowed)", "Standard", 1,
         [](Material& _M, MaterialPropertyBlock&)
         {
             SetShadowGlobals();
             _M.SetColor("_Color", glm::vec4(0.8f));
             _M.SetFloat("_Glossiness", 0.15f);
         },
         false},
        {"paint surface, the arena's (gloss 0.15, shadowed)", "Velvik/PaintSurface", 1,
         [](Material& _M, MaterialPropertyBlock&)
         {
             SetShadowGlobals();
             _M.SetColor("_Color", glm::vec4(0.8f));
             _M.SetFloat("_Glossiness", 0.15f);
             SetPaint(_M);
         },
         false},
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
        // Images without a sprite: their edges by distance, their insides in a flat colour.
        {"UI shapes, edges by distance", "Hidden/UI", 2, nullptr},
        {"UI shapes, insides", "Hidden/UI", 3, nullptr},
        {"UI shapes, opaque insides", "Hidden/UI", 4, nullptr},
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
    if (c.mainTex)
        properties.SetTexture("_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(),
                                                                         &Graphics::GetWhiteTexture()));
    if (c.setUp)
        c.setUp(material, properties);
    RenderTexture target(c_Width, c_Height, RenderTextureFormat::RGBA8, false, true);
    Graphics::SetRenderTarget(&target);
    Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f));
    // The quad at the near side of the view, filling it; the sky's own vertex stage ignores this.
    const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.5f));
    // The first draw compiles; it is not timed.
    Graphics::DrawMesh(ScreenQuad(), toWorld, material, 0, c.pass, glm::mat4(1.0f), glm::mat4(1.0f), &properties);
    benchmark::DoNotOptimize(target.ReadTexels32(0, 0, 0, 1, 1));
    const double cpuStart = CpuSeconds();
    for (auto _ : _State)
    {
        Graphics::DrawMesh(ScreenQuad(), toWorld, material, 0, c.pass, glm::mat4(1.0f), glm::mat4(1.0f), &properties);
        benchmark::DoNotOptimize(target.ReadTexels32(0, 0, 0, 1, 1));
    }
    const double cpu = CpuSeconds() - cpuStart;
    if (const char* dump = std::getenv("PA_SHADERS_DUMP"))
    {
        const std::vector<glm::u8vec4> pixels = target.ReadTexels32();
        const std::string path = std::string(dump) + "/" + std::to_string(_State.range(0)) + ".png";
        stbi_flip_vertically_on_write(1);
        stbi_write_png(path.c_str(), c_Width, c_Height, 4, pixels.data(), c_Width * 4);
    }
    Graphics::SetRenderTarget(nullptr);
    _State.counters["cpu_ms"] =
        cpu * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(_State.iterations(), 1));
    _State.counters["Mpixel_per_s"] = benchmark::Counter(
        static_cast<double>(_State.iterations()) * c_Width * c_Height * 1e-6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreen)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int _Argc, char** _Argv)
{
    Log::SetQuiet(true);
    if (const char* shaders = std::getenv("PA_SHADERS"))
        ShaderLibrary::SetFolder(shaders);
    benchmark::Initialize(&_Argc, _Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
