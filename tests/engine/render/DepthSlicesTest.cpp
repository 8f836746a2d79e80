#include "GLTestContext.h"

#include "engine/core/Screen.h"
#include "engine/render/DepthSlices.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// A flat colour at clip depth _Z, one pass per depth compare, each writing depth.
const char* c_Compares = R"(
#shader Test/DepthCompares
#cull off
#zwrite on
#vertex
layout(location = 0) in vec3 a_Position;
uniform float _Z;
void main() { gl_Position = vec4(a_Position.xy, _Z, 1.0); }
#fragment
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
#pass 0
#ztest less
#pass 1
#ztest lequal
#pass 2
#ztest greater
#pass 3
#ztest gequal
#pass 4
#ztest equal
#pass 5
#ztest notequal
)";

constexpr int c_Size = 64;
constexpr int c_Compared = 6;

class DepthSlicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        m_Width = Screen::GetWidth();
        m_Height = Screen::GetHeight();
        // The test window's size.
        Screen::SetSize(c_Size, c_Size);
        m_Count = DepthSlices::GetCount();
        m_Shader = Shader::FromSource(c_Compares, "compares");
        ASSERT_TRUE(m_Shader && m_Shader->IsValid());
        m_Material = std::make_unique<Material>(m_Shader);
    }
    void TearDown() override
    {
        DepthSlices::SetCount(m_Count);
        Screen::SetSize(m_Width, m_Height);
    }

    static std::shared_ptr<Mesh> Quad(float _Left, float _Right)
    {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{_Left, -1, 0}, {_Left, 1, 0}, {_Right, 1, 0}, {_Right, -1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }

    void Draw(const Mesh& _Mesh, int _Compare, float _Z, const glm::vec4& _Color)
    {
        m_Material->SetFloat("_Z", _Z);
        m_Material->SetColor("_Color", _Color);
        Graphics::DrawMesh(_Mesh, glm::mat4(1.0f), *m_Material, 0, _Compare, glm::mat4(1.0f), glm::mat4(1.0f));
    }

    static std::vector<uint8_t> ReadWindow()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(c_Size) * c_Size * 4);
        glFinish();
        glReadPixels(0, 0, c_Size, c_Size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Frames that each clear the window and draw, over parts of it, geometry that lies sometimes
    // nearer and sometimes farther than the last frame's, with every compare: the pictures of
    // all frames, one after the other.
    std::vector<uint8_t> PlayFrames(int _Slices, int _Frames)
    {
        DepthSlices::SetCount(_Slices);
        const std::shared_ptr<Mesh> left = Quad(-1.0f, 0.0f);
        const std::shared_ptr<Mesh> whole = Quad(-1.0f, 1.0f);
        const std::shared_ptr<Mesh> right = Quad(0.5f, 1.0f);
        std::vector<uint8_t> pictures;
        for (int frame = 0; frame < _Frames; ++frame)
        {
            Graphics::SetRenderTarget(nullptr);
            Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
            const float shade = static_cast<float>(frame) / static_cast<float>(_Frames);
            // Every third frame leaves the left half to the clear.
            if (frame % 3 != 2)
                Draw(*left, 0, -0.8f + 0.3f * static_cast<float>(frame % 4), glm::vec4(1.0f, shade, 0.0f, 1.0f));
            Draw(*whole, frame % c_Compared, 0.9f - 0.35f * static_cast<float>(frame % 5),
                 glm::vec4(0.0f, 1.0f - shade, 1.0f, 1.0f));
            // The far plane itself, as the sky behind the geometry draws it.
            Draw(*right, 1, 1.0f, glm::vec4(shade, 1.0f, 1.0f, 1.0f));
            const std::vector<uint8_t> picture = ReadWindow();
            pictures.insert(pictures.end(), picture.begin(), picture.end());
        }
        return pictures;
    }

    std::shared_ptr<Shader> m_Shader;
    std::unique_ptr<Material> m_Material;
    int m_Width = 0;
    int m_Height = 0;
    int m_Count = 1;
};

TEST_F(DepthSlicesTest, ClearsSkippedLeaveEveryPictureAsRealClearsDo)
{
    constexpr int c_Frames = 3 * DepthSlices::c_Slices + 3;
    const std::vector<uint8_t> cleared = PlayFrames(1, c_Frames);
    const long before = DepthSlices::GetClearsDone();
    const std::vector<uint8_t> sliced = PlayFrames(DepthSlices::c_Slices, c_Frames);
    const long done = DepthSlices::GetClearsDone() - before;
    // The first clear after a change of count is real, then one in every c_Slices.
    EXPECT_EQ(done, (c_Frames + DepthSlices::c_Slices - 1) / DepthSlices::c_Slices);
    ASSERT_EQ(cleared.size(), sliced.size());
    int differing = 0;
    for (size_t i = 0; i < cleared.size(); i += 4)
        differing += cleared[i] != sliced[i] || cleared[i + 1] != sliced[i + 1] || cleared[i + 2] != sliced[i + 2];
    EXPECT_EQ(differing, 0) << "of " << cleared.size() / 4 << " pixels over " << c_Frames << " frames";
}

// A clear nearer than the far plane, a resized window or a new count cannot be stood in for by
// a slice: the buffer is cleared, and after a nearer clear the next one is real as well.
TEST_F(DepthSlicesTest, ClearsThatASliceCannotStandInForAreDone)
{
    DepthSlices::SetCount(DepthSlices::c_Slices);
    struct Case
    {
        float depth;
        int width;
        bool cleared;
    };
    const std::array<Case, 7> cases = {{{1.0f, c_Size, true},
                                        {1.0f, c_Size, false},
                                        {0.5f, c_Size, true},
                                        {1.0f, c_Size, true},
                                        {1.0f, c_Size, false},
                                        {1.0f, c_Size / 2, true},
                                        {1.0f, c_Size / 2, false}}};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(DepthSlices::TakeClear(cases[i].depth, cases[i].width, c_Size), cases[i].cleared) << "clear " << i;
    // Textures keep the whole range; the window is back in its slice when bound again.
    DepthSlices::Apply(false);
    float range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f);
    DepthSlices::Apply(true);
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_LT(range[1], 1.0f);
    EXPECT_NEAR(range[1] - range[0], 1.0f / DepthSlices::c_Slices, 1e-6f);
    DepthSlices::SetCount(1);
    EXPECT_TRUE(DepthSlices::TakeClear(1.0f, c_Size, c_Size));
    EXPECT_TRUE(DepthSlices::TakeClear(1.0f, c_Size, c_Size));
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f);
}
} // namespace
