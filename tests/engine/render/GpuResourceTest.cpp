/*
 * Draws into small off-screen targets and compares the texels read back with values worked out by
 * hand, so that shaders, materials, textures and meshes are checked by what they really put on the
 * GPU. A test usually builds a Shader from source text, fills a Material, draws through Blit,
 * DrawMesh or a CommandList, and then reads the target. The tests for faulty input capture the log
 * instead and check which message appears and how often. Shader globals and the library's folder
 * outlive a single test, so the tests that change them reset them afterwards.
 */
#include "GLTestContext.h"
#include "TempFolder.h"

#include "engine/core/LogCapture.h"
#include "engine/render/GLContext.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

using namespace engine;

namespace
{
// Pass 0 writes "_Color"; pass 1 writes half of "_MainTex" plus "_Offset".
const char* c_TwoPass = R"(
#shader Test/TwoPass
#cull off
#ztest always
#zwrite off
#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
out vec2 v_UV;
void main() { v_UV = a_UV; gl_Position = vec4(a_Position.xy, 0.0, 1.0); }

#pass 0
#fragment
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }

#pass 1
#fragment
uniform sampler2D _MainTex;
uniform vec4 _Offset;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * 0.5 + _Offset; }
)";

// Every kind of property, summed into one float texel.
const char* c_Kinds = R"(
#shader Test/Kinds
#vertex
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
#fragment
uniform float _Scalar;
uniform int _Count;
uniform vec3 _Direction;
uniform mat4 _Matrix;
uniform float _Floats[4];
uniform vec4 _Vectors[3];
uniform mat4 _Matrices[2];
uniform sampler2D _Tex;
out vec4 o_Color;
void main()
{
    o_Color = vec4(_Scalar, float(_Count), _Direction.z, 0.0)
            + _Matrix * vec4(0.0, 1.0, 0.0, 0.0)
            + vec4(_Floats[3], _Floats[1], 0.0, 0.0)
            + _Vectors[2]
            + _Matrices[1] * vec4(1.0, 0.0, 0.0, 0.0)
            + vec4(0.0, 0.0, 0.0, texelFetch(_Tex, ivec2(0, 0), 0).g);
}
)";

// Draws meshes through the camera matrices in "_Color".
const char* c_Unlit = R"(
#shader Test/Unlit
#vertex
layout(location = 0) in vec3 a_Position;
uniform mat4 _MatrixMVP;
void main() { gl_Position = _MatrixMVP * vec4(a_Position, 1.0); }
#fragment
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)";

// A logged line containing _Fragment.
bool Logged(const LogCapture& _Log, const std::string& _Fragment)
{
    // Compares the text alone, not the level, so a match does not prove that the line was an
    // error. Tests that care about the level or about repeats pair this with Count.
    for (const LogCapture::Line& line : _Log.Lines())
        if (line.text.find(_Fragment) != std::string::npos)
            return true;
    return false;
}

// Fixture shared by the tests: it makes sure a GL context exists and offers shortcuts for building
// shaders and reading one texel.
class GpuResourceTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, because shaders, textures and targets cannot
    // be created without a GL context.
    static void SetUpTestSuite() { engine_test::GLTestContext::Ensure(); }

    // Builds a shader that is meant to compile. It uses EXPECT because ASSERT needs a function
    // returning void, so after a failure the caller still receives the shader, possibly null or
    // invalid.
    static std::shared_ptr<Shader> Make(const char* _Source, const char* _Path)
    {
        std::shared_ptr<Shader> shader = Shader::FromSource(_Source, _Path);
        EXPECT_TRUE(shader && shader->IsValid()) << _Path;
        return shader;
    }

    static std::shared_ptr<Shader> TwoPass()
    {
        // Compiled on first use and then shared by the tests that call this. Property values
        // belong in a Material, so sharing the shader does not tie the tests together.
        static const std::shared_ptr<Shader> s_Shader = Make(c_TwoPass, "two-pass");
        return s_Shader;
    }

    static glm::u8vec4 Texel32(const RenderTexture& _Target, int _X, int _Y)
    {
        // Reads a 1 x 1 block of mip level 0, so the returned list holds exactly the texel asked
        // for.
        return _Target.ReadTexels32(0, _X, _Y, 1, 1)[0];
    }
};

TEST_F(GpuResourceTest, RendersExactValuesIntoEightBitAndFloatTargets)
{
    const std::shared_ptr<Shader> shader = TwoPass();
    Material material(shader);

    RenderTexture bytes(8, 4, RenderTextureFormat::RGBA8);
    // These fractions are whole steps of 1/255 (0.2 * 255 = 51, 0.8 * 255 = 204), so the
    // comparison can be exact with no rounding allowance.
    material.SetColor("_Color", glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    Graphics::Blit(nullptr, &bytes, material, 0);
    for (const glm::u8vec4& texel : bytes.ReadTexels32())
        ASSERT_EQ(texel, glm::u8vec4(51, 102, 153, 204));

    // Float targets keep values outside 0..1 and fine fractions.
    ASSERT_TRUE(GLContext::HasFloatRenderTargets());
    RenderTexture floats(4, 4, RenderTextureFormat::RGBA32F);
    ASSERT_TRUE(floats.IsComplete());
    // Values below 0 and above 1 would be clamped by an 8-bit target. Exact equality still holds
    // for 12345.678 and 0.0001, because a 32-bit channel keeps the same float that the material
    // was given.
    const glm::vec4 value(1.5f, -2.25f, 12345.678f, 0.0001f);
    material.SetColor("_Color", value);
    Graphics::Blit(nullptr, &floats, material, 0);
    for (const glm::vec4& texel : floats.ReadTexels())
        ASSERT_EQ(texel, value);

    // Read back into a CPU texture: float texels clamp to 0..1.
    Texture2D copy(4, 4);
    copy.ReadPixels(floats);
    // 1.5 and 12345.678 clamp to 255 and -2.25 to 0, while 0.0001 * 255 is about 0.03 and rounds
    // to 0.
    EXPECT_EQ(copy.GetPixel32(3, 3), glm::u8vec4(255, 0, 255, 0));
    // Copies the 2 x 2 block at (6, 2), the last corner of the 8 x 4 target, to (1, 1) in the
    // texture. Texel (1, 1) must therefore change while (0, 0) keeps the value from the earlier
    // read.
    copy.ReadPixels(bytes, 6, 2, 2, 2, 1, 1);
    EXPECT_EQ(copy.GetPixel32(1, 1), glm::u8vec4(51, 102, 153, 204));
    EXPECT_EQ(copy.GetPixel32(0, 0), glm::u8vec4(255, 0, 255, 0));
}

TEST_F(GpuResourceTest, BlitUsesTheAskedPassAndBindsTheSourceAsMainTex)
{
    const std::shared_ptr<Shader> shader = TwoPass();
    ASSERT_EQ(shader->GetPassCount(), 2);
    Material material(shader);
    material.SetColor("_Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    material.SetVector("_Offset", glm::vec4(0.0f, 0.0f, 0.25f, 0.0f));

    Texture2D source(2, 2);
    source.Fill(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    // One white texel among green ones makes the two sampled corners differ, so a pass that
    // ignores the source or samples the wrong place is noticed.
    source.SetPixel(1, 1, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Apply follows the last pixel edit and comes before the draw that samples the texture.
    source.Apply();
    // Point sampling keeps the white texel from blending into its green neighbours.
    source.SetFilterMode(FilterMode::POINT);

    RenderTexture target(2, 2);
    // Pass 0 does not read the source, so plain red here shows that the pass index was respected
    // even though a source was given.
    Graphics::Blit(&source, &target, material, 0);
    EXPECT_EQ(Texel32(target, 1, 1), glm::u8vec4(255, 0, 0, 255));

    // Half of the source plus the offset; 0.5 may round either way to 8 bits.
    Graphics::Blit(&source, &target, material, 1);
    // Green (0, 1, 0, 1) halved plus the offset is (0, 0.5, 0.25, 0.5), or 0, 127.5, 63.75, 127.5
    // in bytes. White gives (0.5, 0.5, 0.75, 0.5), whose blue is 191.25.
    const glm::ivec4 expected[2] = {{0, 128, 64, 128}, {128, 128, 191, 128}};
    for (int i = 0; i < 2; ++i)
    {
        const glm::ivec4 texel(Texel32(target, i, i));
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(texel[c], expected[i][c], 1) << "texel " << i << " component " << c;
    }
    // Kept as the reference for the two refused blits below, which must leave the target as it is.
    const glm::u8vec4 written = Texel32(target, 1, 1);

    // A missing pass draws nothing and says so once.
    LogCapture log;
    Graphics::Blit(&source, &target, material, 5);
    Graphics::Blit(&source, &target, material, 5);
    // Two identical requests leave one error: the report is not repeated for each draw, which
    // would flood the log in a frame loop.
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1);
    EXPECT_EQ(Texel32(target, 1, 1), written);

    // Reading the texture being written is refused instead of giving undefined texels.
    Graphics::Blit(&target, &target, material, 1);
    EXPECT_TRUE(Logged(log, "into itself"));
    EXPECT_EQ(Texel32(target, 1, 1), written);
}

TEST_F(GpuResourceTest, MaterialCopiesAreIndependentAndValuesDoNotLeakBetweenThem)
{
    const std::shared_ptr<Shader> shader = TwoPass();
    Material red(shader);
    red.SetColor("_Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Copied after red has its colour, so the copy starts out red. Changing it next must not reach
    // back into the original.
    Material blue(red);
    blue.SetColor("_Color", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    Material unset(shader);
    // Names no pass declares are kept and ignored without a word.
    unset.SetFloat("_NotInTheShader", 3.0f);
    // A null texture under an undeclared name is accepted as quietly as the float above; the log
    // counts at the end of the test cover the draw.
    unset.SetTexture("_NorThis", nullptr);

    LogCapture log;
    RenderTexture target(1, 1);
    Graphics::Blit(nullptr, &target, red, 0);
    EXPECT_EQ(Texel32(target, 0, 0), glm::u8vec4(255, 0, 0, 255));
    Graphics::Blit(nullptr, &target, blue, 0);
    EXPECT_EQ(Texel32(target, 0, 0), glm::u8vec4(0, 0, 255, 255));
    // Drawn right after blue with the same shader. A uniform keeps its last value in the GL
    // program, so a draw has to write zero for an unset property or this texel would still be
    // blue.
    Graphics::Blit(nullptr, &target, unset, 0);
    EXPECT_EQ(Texel32(target, 0, 0), glm::u8vec4(0, 0, 0, 0));
    EXPECT_EQ(red.GetColor("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

TEST_F(GpuResourceTest, EveryPropertyKindReachesItsUniform)
{
    const std::shared_ptr<Shader> shader = Make(c_Kinds, "kinds");
    Material material(shader);
    material.SetFloat("_Scalar", 1.0f);
    material.SetInt("_Count", 7);
    // The uniform is a vec3, so the fourth component, 99, has nowhere to go and must not show up
    // in the result.
    material.SetVector("_Direction", glm::vec4(0.0f, 0.0f, 3.0f, 99.0f));
    glm::mat4 matrix(0.0f);
    // glm indexes by column, so this fills column 1. Multiplying by (0, 1, 0, 0) in the shader
    // picks out that column, and a transposed upload would give other numbers.
    matrix[1] = glm::vec4(10.0f, 20.0f, 30.0f, 40.0f);
    material.SetMatrix("_Matrix", matrix);
    // Shorter than declared: the missing elements read zero.
    material.SetFloatArray("_Floats", {0.0f, 100.0f});
    // The shader reads element 2 alone. The fives in the first two elements would show in the sum
    // if the array were shifted.
    material.SetVectorArray("_Vectors", {glm::vec4(5.0f), glm::vec4(5.0f), glm::vec4(1000.0f, 0.0f, 0.0f, 0.0f)});
    glm::mat4 second(0.0f);
    second[0] = glm::vec4(0.0f, 0.0f, 0.0f, 2000.0f);
    // Column 0 of the second matrix is what the shader reads, adding 2000 to w. The first matrix
    // is filled with a diagonal of 5 to expose a wrong element offset.
    material.SetMatrixArray("_Matrices", {glm::mat4(5.0f), second});
    auto texture = std::make_shared<Texture2D>(1, 1);
    // Green 51 is sampled as 51 / 255 = 0.2, the small fraction expected in w.
    texture->SetPixel32(0, 0, glm::u8vec4(0, 51, 0, 0));
    texture->Apply();
    material.SetTexture("_Tex", texture);

    // The sums reach 2040.2, so the target must be a float format; an 8-bit one would clamp them
    // to 1.
    RenderTexture target(1, 1, RenderTextureFormat::RGBA32F);
    Graphics::Blit(nullptr, &target, material, 0);
    const glm::vec4 texel = target.ReadTexels()[0];
    // Each source adds a different amount, so a wrong total points to the property that went
    // missing: 1 from _Scalar, 10 from _Matrix, 0 from the absent _Floats[3] and 1000 from
    // _Vectors[2].
    EXPECT_FLOAT_EQ(texel.x, 1.0f + 10.0f + 0.0f + 1000.0f);
    EXPECT_FLOAT_EQ(texel.y, 7.0f + 20.0f + 100.0f);
    EXPECT_FLOAT_EQ(texel.z, 3.0f + 30.0f);
    EXPECT_NEAR(texel.w, 40.0f + 2000.0f + 0.2f, 1e-3f);

    // A global fills in what the material leaves unset; the material's own value wins.
    Shader::SetGlobalFloat("_Scalar", 50.0f);
    // The material's own value has to be removed, not set to zero, because a zero would still
    // count as set and hide the global.
    material.GetProperties().Remove("_Scalar");
    Graphics::Blit(nullptr, &target, material, 0);
    EXPECT_FLOAT_EQ(target.ReadTexels()[0].x, 50.0f + 10.0f + 1000.0f);
    material.SetFloat("_Scalar", 1.0f);
    Graphics::Blit(nullptr, &target, material, 0);
    EXPECT_FLOAT_EQ(target.ReadTexels()[0].x, 1.0f + 10.0f + 1000.0f);
    // Globals outlast this test, so a leftover _Scalar would reach any later material that leaves
    // that name unset.
    Shader::Globals().Remove("_Scalar");
}

TEST_F(GpuResourceTest, MipChainOfAFourByFourTargetAveragesToOneTexel)
{
    // Red 0..240 in steps of 16 over the 16 texels: the mean is 120.
    Texture2D source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel32(x, y, glm::u8vec4((y * 4 + x) * 16, 200, 0, 255));
    source.Apply();
    source.SetFilterMode(FilterMode::POINT);

    RenderTexture target(4, 4, RenderTextureFormat::RGBA8, true);
    // The sizes 4, 2 and 1 make three levels.
    ASSERT_EQ(target.GetMipCount(), 3);
    Graphics::Blit(&source, &target);
    // Texel (3, 2) was written as (2 * 4 + 3) * 16 = 176. Checking off the diagonal also catches
    // swapped axes or flipped rows.
    EXPECT_EQ(Texel32(target, 3, 2), glm::u8vec4(11 * 16, 200, 0, 255));
    // Level 2 is the single texel that averages the whole image. Red is allowed to be one off
    // because reducing level by level may round on the way.
    const std::vector<glm::u8vec4> level2 = target.ReadTexels32(2);
    ASSERT_EQ(level2.size(), 1u);
    EXPECT_NEAR(level2[0].r, 120, 1);
    EXPECT_EQ(level2[0].g, 200);

    // Drawing again rebuilds the chain once rendering into the target ends.
    Material fill(TwoPass());
    fill.SetColor("_Color", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    Graphics::SetRenderTarget(&target);
    Graphics::ClearRenderTarget(false, true, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Unbinding the target ends rendering into it, which is when the smaller levels are rebuilt.
    // Reading level 2 before this could still show the average of the earlier image.
    Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(target.ReadTexels32(2)[0], glm::u8vec4(255, 0, 0, 255));
    Graphics::Blit(nullptr, &target, fill, 0);
    // Blit ends its own rendering, so no explicit unbind is needed before level 1 is read. Index 3
    // is the last texel of that 2 x 2 level.
    EXPECT_EQ(target.ReadTexels32(1)[3], glm::u8vec4(0, 0, 255, 255));
}

TEST_F(GpuResourceTest, CommandListDrawsAQuadThroughAnOrthographicView)
{
    // Camera looking down +z, half height 1: the quad on x, y in [0, 1] covers the upper right
    // quarter of an 8 x 8 target. Front faces are clockwise on screen, so the quad facing the
    // camera draws and the same quad wound the other way is culled.
    Material material(Make(c_Unlit, "unlit"));
    material.SetColor("_Color", glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    struct Case
    {
        std::vector<uint32_t> indices;
        bool visible;
    };
    // The first order goes from the origin up and then right, which is clockwise on screen. The
    // second swaps two corners of each triangle and so reverses the winding without moving the
    // quad.
    const Case cases[] = {{{0, 1, 2, 0, 2, 3}, true}, {{0, 2, 1, 0, 3, 2}, false}};
    for (const Case& c : cases)
    {
        Mesh quad;
        quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
        quad.SetTriangles(c.indices);
        RenderTexture target(8, 8);
        // GL clip space comes from a view that looks down -z, so z is negated. The quad placed at
        // z = 5 lands at -5 in view space, halfway between the near plane at 0 and the far plane
        // at 10.
        const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
        const glm::mat4 projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 10.0f);

        CommandList list("quad");
        list.SetRenderTarget(&target);
        list.ClearRenderTarget(true, true, glm::vec4(0.0f));
        list.DrawMesh(quad, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5)), material);
        // The camera matrices are handed over here and not when the draw is recorded, so the clear
        // and the draw run in recorded order with this view.
        list.Execute(view, projection, nullptr);

        const std::vector<glm::u8vec4> texels = target.ReadTexels32();
        int covered = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Clip x and y from 0 to 1 map to columns and rows 4 to 7 of the 8 x 8 target. Row
                // 0 of the readback is the bottom, so the upper half has y >= 4.
                const bool inside = c.visible && x >= 4 && y >= 4;
                const glm::u8vec4 texel = texels[static_cast<size_t>(y * 8 + x)];
                EXPECT_EQ(texel.g, inside ? 255 : 0) << x << "," << y << " visible case " << c.visible;
                covered += texel.g != 0;
            }
        EXPECT_EQ(covered, c.visible ? 16 : 0);
    }
}

// Variants: RED adds red when "_Red" is set, TINT adds "_Tint"'s green when "_Tint" is a texture.
TEST_F(GpuResourceTest, ADrawUsesTheFormOfItsPassThatItsPropertiesSwitchOn)
{
    // Neither pass adds code of its own, so both use the stages written above them. Their numbers
    // leave a gap to show that a pass is found by its number and not by its position. Culling is
    // off, so the winding of the triangle does not matter.
    const std::shared_ptr<Shader> shader = Make(R"(
#shader Test/Variants
#variant RED _Red
#variant TINT _Tint
#cull off
#ztest always
#zwrite off
#vertex
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
#fragment
uniform sampler2D _Tint;
out vec4 o_Color;
void main()
{
    o_Color = vec4(0.0, 0.0, 1.0, 1.0);
#ifdef RED
    o_Color.r = 1.0;
#endif
#ifdef TINT
    o_Color.g = texelFetch(_Tint, ivec2(0, 0), 0).g;
#endif
}
#pass 0
#pass 3
)",
                                                "variants");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetVariants().size(), 2u);
    // The second argument is a bit mask with one bit per #variant line in order: 1 is RED, 2 is
    // TINT and 3 is both. With two variants, 4 lies outside the range and yields no pass.
    EXPECT_TRUE(shader->GetPass(3, 3));
    EXPECT_FALSE(shader->GetPass(0, 4));
    auto green = std::make_shared<Texture2D>(1, 1);
    green->Fill(glm::vec4(0.0f, 0.6f, 0.0f, 1.0f));
    green->Apply(false);

    struct Case
    {
        const char* what;
        // Fills a fresh material and a fresh override block before the draw, so a case can put a
        // value on either side.
        std::function<void(Material&, MaterialPropertyBlock&)> set;
        glm::u8vec4 expected;
    };
    // RED writes full red whatever the value is, so 0.5 still gives 255. The vector (0, 0, 1, 0)
    // also switches it on, so a nonzero component other than the first is enough. The override is
    // an int over a float: the name decides which value wins, not the kind.
    const Case cases[] = {
        {"nothing set", [](Material&, MaterialPropertyBlock&) {}, {0, 0, 255, 255}},
        {"zero is off", [](Material& _M, MaterialPropertyBlock&) { _M.SetFloat("_Red", 0.0f); }, {0, 0, 255, 255}},
        {"on the material",
         [](Material& _M, MaterialPropertyBlock&) { _M.SetFloat("_Red", 0.5f); },
         {255, 0, 255, 255}},
        {"an override wins",
         [](Material& _M, MaterialPropertyBlock& _O)
         {
             _M.SetFloat("_Red", 1.0f);
             _O.SetInt("_Red", 0);
         },
         {0, 0, 255, 255}},
        {"a texture", [&](Material&, MaterialPropertyBlock& _O) { _O.SetTexture("_Tint", green); }, {0, 153, 255, 255}},
        {"both",
         [&](Material& _M, MaterialPropertyBlock&)
         {
             _M.SetTexture("_Tint", green);
             _M.SetVector("_Red", glm::vec4(0, 0, 1, 0));
         },
         {255, 153, 255, 255}},
    };
    Mesh screen;
    // One triangle reaching to 3 on both axes covers the whole -1 to 1 square, with no inner edge
    // to leave a gap.
    screen.SetVertices({{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}});
    screen.SetTriangles({0, 1, 2});
    RenderTexture target(2, 2, RenderTextureFormat::RGBA8);
    for (const Case& c : cases)
        for (int pass : {0, 3})
        {
            // Created anew for each pass, so no property carries over from the case before.
            Material material(shader);
            MaterialPropertyBlock overrides;
            c.set(material, overrides);
            Graphics::SetRenderTarget(&target);
            Graphics::DrawMesh(screen, glm::mat4(1.0f), material, 0, pass, glm::mat4(1.0f), glm::mat4(1.0f),
                               &overrides);
            Graphics::SetRenderTarget(nullptr);
            EXPECT_EQ(Texel32(target, 1, 1), c.expected) << c.what << ", pass " << pass;
        }
    // A global switches it on for every material that leaves the property unset.
    Shader::SetGlobalFloat("_Red", 1.0f);
    Material material(shader);
    EXPECT_EQ(material.GetVariants(), 1u);
    Shader::Globals().Remove("_Red");
    // Dropping to zero as soon as the global is gone shows that the mask follows the current
    // globals and is not fixed when the material is made.
    EXPECT_EQ(material.GetVariants(), 0u);
}

TEST_F(GpuResourceTest, BrokenShadersAreReportedOnceNamingFileAndPass)
{
    LogCapture log;
    // "* 0.5" occurs in pass 1 alone, so pass 0 still compiles and the error can be tied to one
    // pass.
    const std::string broken = std::string(c_TwoPass).replace(std::string(c_TwoPass).find("* 0.5"), 5, "* nope");
    const std::shared_ptr<Shader> shader = Shader::FromSource(broken, "shaders/Broken.glsl");
    ASSERT_TRUE(shader);
    // A compile error still gives a Shader object, with the failed pass absent and IsValid false.
    // The faults in the table further down are found while the text is being parsed and give null
    // instead.
    EXPECT_FALSE(shader->IsValid());
    EXPECT_TRUE(shader->GetPass(0));
    EXPECT_FALSE(shader->GetPass(1));
    ASSERT_EQ(log.Count(LogLevel::ERROR), 1);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find("shaders/Broken.glsl"), std::string::npos) << line;
    EXPECT_NE(line.find("pass 1"), std::string::npos) << line;
    EXPECT_NE(line.find("fragment"), std::string::npos) << line;
    // The compiler's line number is the file's: "nope" is on line 24.
    EXPECT_NE(line.find(":24("), std::string::npos) << line;
    // The report has to fit on one log line, so a message of several lines from the compiler must
    // be joined.
    EXPECT_EQ(line.find('\n'), std::string::npos);

    struct Case
    {
        const char* source;
        const char* fault;
    };
    const Case cases[] = {
        {"#shader X\n#cull sideways\n", "Bad.glsl:2: #cull"},
        {"#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n", "no #shader line"},
        {"#shader X\n#pass 0\n#vertex\nvoid main() {}\n", "pass 0 has no #vertex or no #fragment"},
        {"#shader X\nfloat f;\n", "Bad.glsl:2: code outside"},
        {"#shader X\n#pass 1\n#pass 1\n", "Bad.glsl:3: pass 1 is defined twice"},
        {"#shader X\n#pass 0\n#variant A _A\n", "Bad.glsl:3: #variant must come before the first #pass"},
        {"#shader X\n#variant A\n", "Bad.glsl:2: #variant needs a name and a property"},
        {"#shader X\n#variant A _A\n#variant B _B\n#variant C _C\n#variant D _D\n#variant E _E\n",
         "Bad.glsl:6: at most 4 #variant lines"},
    };
    for (const Case& c : cases)
    {
        // Without clearing, a message from an earlier case could satisfy the search for this one.
        log.Clear();
        EXPECT_FALSE(Shader::FromSource(c.source, "Bad.glsl")) << c.source;
        EXPECT_TRUE(Logged(log, c.fault)) << c.source << " -> " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

// Included files from memory, as the library reads them from its folder.
Shader::IncludeReader Files(std::map<std::string, std::string> _Files)
{
    // The map is captured by copy, so a reader keeps the contents it was made with even when the
    // caller edits its map afterwards. An unknown name gives an empty optional, which the shader
    // reports as a missing file.
    return [_Files](const std::string& _Name) -> std::optional<std::string>
    {
        const auto it = _Files.find(_Name);
        return it == _Files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST_F(GpuResourceTest, IncludedCodeTakesThePlaceOfItsLineOnceAndErrorsNameTheFile)
{
    // Half.glsl reaches the fragment stage twice, directly and through Tint.glsl: it goes in once.
    const std::string main = R"(#shader Test/Include
#cull off
#ztest always
#zwrite off
#vertex
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
#fragment
#include "Half.glsl"
#include "lib/Tint.glsl" // the pass's colour
out vec4 o_Color;
void main() { o_Color = vec4(Half(Tint()), 1.0); }
)";
    // Tint() is wrapped in FRAGMENT, so it is compiled for the fragment stage only. It starts from
    // (1.0, 0.4, 0.0), halves and doubles it, and main halves it again to (0.5, 0.2, 0.0), which
    // is 128 and 51 in bytes.
    std::map<std::string, std::string> files{
        {"Half.glsl", "vec3 Half(vec3 _C) { return _C * 0.5; }\n"},
        {"lib/Tint.glsl",
         "#include \"Half.glsl\"\n#ifdef FRAGMENT\nvec3 Tint() { return Half(vec3(1.0, 0.4, 0.0)) * 2.0; }\n#endif\n"}};
    const std::shared_ptr<Shader> shader = Shader::FromSource(main, "include.glsl", Files(files));
    ASSERT_TRUE(shader && shader->IsValid());
    Mesh screen;
    screen.SetVertices({{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}});
    screen.SetTriangles({0, 1, 2});
    RenderTexture target(2, 2, RenderTextureFormat::RGBA8);
    Material material(shader);
    Graphics::SetRenderTarget(&target);
    Graphics::DrawMesh(screen, glm::mat4(1.0f), material, 0, 0, glm::mat4(1.0f), glm::mat4(1.0f));
    Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(Texel32(target, 0, 0), glm::u8vec4(128, 51, 0, 255));

    // A compile error in an included file carries that file's line, and the message says which
    // file its source number is; lines of the including file after it keep their numbers.
    LogCapture log;
    files["lib/Tint.glsl"] = "#include \"Half.glsl\"\nvec3 Tint() { return nope; }\n";
    EXPECT_FALSE(Shader::FromSource(main, "include.glsl", Files(files))->IsValid());
    // The include is repaired, so the error can now come from the main source alone.
    // "Half(Tint())" is 12 characters long, hence the count passed to replace.
    files["lib/Tint.glsl"] = "vec3 Tint() { return vec3(1.0); }\n";
    EXPECT_FALSE(Shader::FromSource(std::string(main).replace(main.find("Half(Tint())"), 12, "Half(nope)"),
                                    "include.glsl", Files(files))
                     ->IsValid());
    ASSERT_EQ(log.Count(LogLevel::ERROR), 2);
    const std::string inTint = log.Lines()[0].text;
    EXPECT_NE(inTint.find("2:2("), std::string::npos) << inTint;
    EXPECT_NE(inTint.find("source 1 is Half.glsl, 2 is lib/Tint.glsl"), std::string::npos) << inTint;
    const std::string inMain = log.Lines()[1].text;
    EXPECT_NE(inMain.find("0:12("), std::string::npos) << inMain;

    struct Case
    {
        const char* source;
        std::map<std::string, std::string> files;
        const char* fault;
    };
    const Case cases[] = {
        {"#shader X\n#fragment\n#include \"Gone.glsl\"\n", {}, "X.glsl:3: #include \"Gone.glsl\": no such file"},
        {"#shader X\n#fragment\n#include \"A.glsl\"\n",
         {{"A.glsl", "float a;\n#include \"B.glsl\"\n"}, {"B.glsl", "\n#include \"A.glsl\"\n"}},
         "X.glsl:3: A.glsl:2: B.glsl:2: #include \"A.glsl\" includes itself: A.glsl -> B.glsl -> A.glsl"},
        {"#shader X\n#fragment\n#include \"A.glsl\"\n",
         {{"A.glsl", "#include \"A.glsl\"\n"}},
         "#include \"A.glsl\" includes itself: A.glsl -> A.glsl"},
        {"#shader X\n#fragment\n#include \"A.glsl\"\n",
         {{"A.glsl", "float a;\n#pass 1\n"}},
         "X.glsl:3: A.glsl:2: #pass in an included file"},
        {"#shader X\n#include \"A.glsl\"\n", {{"A.glsl", ""}}, "X.glsl:2: #include outside a"},
        {"#shader X\n#vertex\n#include A.glsl\n", {}, "X.glsl:3: #include needs a file name in quotes"},
        {"#shader X\n#vertex\n#include \"A.glsl\" B\n", {{"A.glsl", ""}}, "X.glsl:3: unexpected text after"},
        {"#shader X\n#vertex\n#include \"../A.glsl\"\n", {}, "names a file outside the shaders folder"},
        {"#shader X\n#vertex\n#include \"/A.glsl\"\n", {}, "names a file outside the shaders folder"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_FALSE(Shader::FromSource(c.source, "X.glsl", Files(c.files))) << c.source;
        EXPECT_TRUE(Logged(log, c.fault)) << c.source << " -> " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
    log.Clear();
    // No reader is passed here, so an #include has nowhere to look and the load fails with its own
    // message.
    EXPECT_FALSE(Shader::FromSource("#shader X\n#vertex\n#include \"A.glsl\"\n", "X.glsl"));
    EXPECT_TRUE(Logged(log, "no folder to include from"));
}

TEST_F(GpuResourceTest, LibraryReadsIncludesFromItsFolder)
{
    const engine_test::TempFolder folder("pa-shader-include");
    std::filesystem::create_directories(folder.Path() / "parts");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the library looks for it.
    std::ofstream(folder.Path() / "Green.glsl") << "#shader Test/Green\n#vertex\n"
                                                   "layout(location = 0) in vec3 a_Position;\n"
                                                   "void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }\n"
                                                   "#fragment\n#include \"parts/Green.glsl\"\n"
                                                   "out vec4 o_Color;\nvoid main() { o_Color = Green(); }\n";
    std::ofstream(folder.Path() / "parts/Green.glsl") << "vec4 Green() { return vec4(0.0, 1.0, 0.0, 1.0); }\n";
    ShaderLibrary::SetFolder(folder.Path());
    // Clearing after the folder change keeps shaders found earlier from answering the lookup.
    ShaderLibrary::Clear();
    LogCapture log;
    const std::shared_ptr<Shader> shader = Shader::Find("Test/Green");
    const std::vector<std::string> names = ShaderLibrary::GetNames();
    // Both resets come before the first ASSERT, which would leave the function on failure and let
    // later tests search this temporary folder. The shader and the names were taken beforehand and
    // stay usable.
    ShaderLibrary::SetFolder({});
    ShaderLibrary::Clear();
    ASSERT_TRUE(shader && shader->IsValid());
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
    // The included part has no name of its own to be found by.
    EXPECT_EQ(names, std::vector<std::string>{"Test/Green"});
}

TEST_F(GpuResourceTest, LibraryFindsShaderFilesByNameAndCopiesTextures)
{
    const std::shared_ptr<Shader> blit = Shader::Find("Hidden/Blit");
    ASSERT_TRUE(blit);
    EXPECT_EQ(blit->GetName(), "Hidden/Blit");
    // The second lookup returns the same object, so the shader is loaded once and shared.
    EXPECT_EQ(Shader::Find("Hidden/Blit"), blit);

    LogCapture log;
    EXPECT_FALSE(Shader::Find("Hidden/DoesNotExist"));
    EXPECT_FALSE(Shader::Find("Hidden/DoesNotExist"));
    // A failed lookup is remembered as well: asking twice gives null twice but one error.
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1);
    EXPECT_TRUE(Logged(log, "Hidden/DoesNotExist"));

    // A shader built in memory becomes findable by the name on its #shader line, not by the path
    // given to FromSource.
    ShaderLibrary::Add(Shader::FromSource(c_TwoPass, "two-pass"));
    EXPECT_TRUE(Shader::Find("Test/TwoPass"));

    // Red follows x and green follows y on a 3 x 2 image, so a flipped or transposed copy would
    // not match. The sizes are equal, so sampling falls on texel centres and the copy can be
    // compared exactly.
    Texture2D source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel32(x, y, glm::u8vec4(x * 80, y * 90, 7, 255));
    source.Apply();
    RenderTexture target(3, 2);
    Graphics::Blit(&source, &target);
    Texture2D back(3, 2);
    back.ReadPixels(target);
    EXPECT_EQ(back.GetPixels32(), source.GetPixels32());
}

TEST_F(GpuResourceTest, MeshesWithInconsistentArraysAreNotDrawn)
{
    Material material(Make(c_Unlit, "unlit"));
    material.SetColor("_Color", glm::vec4(1.0f));
    struct Case
    {
        std::vector<uint32_t> indices;
        std::vector<glm::vec2> uv;
        const char* fault;
    };
    // The faults are an index beyond the vertices, one UV for three vertices, and two indices
    // where a triangle needs three.
    const Case cases[] = {
        {{0, 1, 9}, {}, "index 9 past its 3 vertices"},
        {{0, 1, 2}, {{0, 0}}, "different lengths"},
        {{0, 1}, {}, "not a multiple of 3"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Mesh mesh;
        mesh.SetName("bad");
        // This triangle is clockwise and covers the whole target, so a mesh drawn despite its
        // fault would turn the texel white instead of being hidden by culling.
        mesh.SetVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
        mesh.SetUV(c.uv);
        mesh.SetTriangles(c.indices);
        RenderTexture target(2, 2);
        Graphics::SetRenderTarget(&target);
        Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f));
        Graphics::DrawMesh(mesh, glm::mat4(1.0f), material, 0, 0, glm::mat4(1.0f), glm::mat4(1.0f));
        // The same mesh is drawn twice to check that its fault is logged once and not per draw.
        Graphics::DrawMesh(mesh, glm::mat4(1.0f), material, 0, 0, glm::mat4(1.0f), glm::mat4(1.0f));
        Graphics::SetRenderTarget(nullptr);
        EXPECT_EQ(Texel32(target, 0, 0), glm::u8vec4(0)) << c.fault;
        EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << c.fault;
        EXPECT_TRUE(Logged(log, c.fault)) << c.fault;
    }
    // A mesh without vertices must give a box of zero size, not an inverted or unbounded one.
    EXPECT_EQ(Mesh().GetBounds().GetSize(), glm::vec3(0.0f));
}
} // namespace
