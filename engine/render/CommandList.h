#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine
{
class Material;
class Mesh;
class RenderTexture;

// A recorded list of GPU commands, run on demand (by a camera, or by Execute). It holds the
// meshes, materials and targets by pointer: they must outlive every execution. Material
// properties are read when the list runs, not when it is recorded.
class CommandList
{
public:
    explicit CommandList(std::string _Name = {}) : m_Name(std::move(_Name)) {}

    const std::string& GetName() const { return m_Name; }

    // Null: the target the list was started on (the executing camera's).
    void SetRenderTarget(RenderTexture* _Target);
    void ClearRenderTarget(bool _ClearDepth, bool _ClearColor, const glm::vec4& _Color, float _Depth = 1.0f);
    void DrawMesh(const Mesh& _Mesh, const glm::mat4& _Matrix, const Material& _Material, int _SubMesh = 0,
                  int _Pass = 0);
    void Clear() { m_Commands.clear(); }
    size_t GetCommandCount() const { return m_Commands.size(); }

    // Runs the commands with these camera matrices, starting on _StartTarget (null: the
    // window); the current target afterwards is _StartTarget again.
    void Execute(const glm::mat4& _View, const glm::mat4& _Projection, RenderTexture* _StartTarget) const;

private:
    enum class Kind
    {
        SET_TARGET,
        CLEAR,
        DRAW
    };
    struct Command
    {
        Kind kind;
        RenderTexture* target = nullptr;
        bool clearDepth = false;
        bool clearColor = false;
        glm::vec4 color{0.0f};
        float depth = 1.0f;
        const Mesh* mesh = nullptr;
        glm::mat4 matrix{1.0f};
        const Material* material = nullptr;
        int subMesh = 0;
        int pass = 0;
    };

    std::string m_Name;
    std::vector<Command> m_Commands;
};
} // namespace engine
