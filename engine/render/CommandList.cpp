/*
 * Each recording call appends one Command and makes no Graphics call; Execute later replays them
 * in recording order. Replay leaves the list unchanged, so one recording can run again with other
 * camera matrices or another start target.
 */
#include "engine/render/CommandList.h"

#include "engine/render/Graphics.h"

namespace engine
{
void CommandList::SetRenderTarget(RenderTexture* _Target)
{
    // Fields that belong to the other kinds keep their defaults, and Execute does not read them
    // for this kind.
    Command command{Kind::SET_TARGET};
    command.target = _Target;
    m_Commands.push_back(command);
}

void CommandList::ClearRenderTarget(bool _ClearDepth, bool _ClearColor, const glm::vec4& _Color, float _Depth)
{
    Command command{Kind::CLEAR};
    command.clearDepth = _ClearDepth;
    command.clearColor = _ClearColor;
    command.color = _Color;
    command.depth = _Depth;
    m_Commands.push_back(command);
}

void CommandList::DrawMesh(const Mesh& _Mesh, const glm::mat4& _Matrix, const Material& _Material, int _SubMesh,
                           int _Pass)
{
    Command command{Kind::DRAW};
    command.mesh = &_Mesh;
    // Copied, unlike the mesh and material: an object that moves afterwards has to be recorded
    // again.
    command.matrix = _Matrix;
    command.material = &_Material;
    command.subMesh = _SubMesh;
    command.pass = _Pass;
    m_Commands.push_back(command);
}

void CommandList::Execute(const glm::mat4& _View, const glm::mat4& _Projection, RenderTexture* _StartTarget) const
{
    Graphics::SetRenderTarget(_StartTarget);
    for (const Command& command : m_Commands)
    {
        switch (command.kind)
        {
        case Kind::SET_TARGET:
            // Null is resolved at replay, so the same list returns to whichever target each run
            // started on.
            Graphics::SetRenderTarget(command.target ? command.target : _StartTarget);
            break;
        case Kind::CLEAR:
            Graphics::ClearRenderTarget(command.clearDepth, command.clearColor, command.color, command.depth);
            break;
        case Kind::DRAW:
            Graphics::DrawMesh(*command.mesh, command.matrix, *command.material, command.subMesh, command.pass, _View,
                               _Projection);
            break;
        }
    }
    Graphics::SetRenderTarget(_StartTarget);
}
} // namespace engine
