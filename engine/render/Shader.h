#pragma once

#include "engine/render/GL.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
// A GLSL ES 3.00 program per pass, from one file under assets/shaders/ (*.glsl):
//
//   #shader Hidden/PaintBlit        the name materials look it up by (first directive)
//   #common                         code put before both stages of every pass
//   #vertex / #fragment             before the first #pass: the stage every pass uses unless
//                                   it has its own
//   #cull off                       before the first #pass: the state every pass starts from
//   #pass 0                         starts pass 0; numbers need not be consecutive
//   #cull back|front|off            state of this pass (default back; front faces are clockwise)
//   #ztest less|lequal|equal|greater|gequal|notequal|always|never   (default lequal)
//   #zwrite on|off                  (default on)
//   #blend off | #blend SRC DST     factors: zero one srccolor oneminussrccolor srcalpha
//                                   oneminussrcalpha dstcolor oneminusdstcolor dstalpha
//                                   oneminusdstalpha
//   #common / #vertex / #fragment   this pass's own code
//   #include "Lighting.glsl"        inside a section: that file's code in its place, read from the
//                                   shaders folder; an included file holds code and #include
//                                   lines only. A file included again into the same section is
//                                   left out (so shared helpers may include each other); one
//                                   that includes itself, directly or not, is an error.
//   #variant NAME _Property         before the first #pass (at most four): every pass is also
//                                   built with NAME defined, and a draw uses that form when
//                                   _Property is set (a texture, or a value not zero) on the
//                                   draw's overrides, its material or the globals. llvmpipe
//                                   and phone GPUs pay for both sides of an `if`, so optional
//                                   work that costs per pixel goes in a variant.
//
// Each stage gets "#version 300 es", highp precision and VERTEX or FRAGMENT defined, then the
// sections with #line so compiler messages carry the file's line numbers (an included file's
// lines under a source number of its own, which the message names). Vertex inputs use
// the mesh locations of Mesh.h (position 0, normal 1, uv 2, uv2 3, colour 4). Uniforms are
// matched to material properties by name; the draw sets the matrices "_ObjectToWorld",
// "_WorldToObject", "_MatrixV", "_MatrixP", "_MatrixVP" and "_MatrixMVP" where declared.
//
// A malformed file yields no shader (an error naming file and line); a pass that does not
// compile or link is logged once with file and pass, and draws with it are skipped.
class Shader
{
public:
    struct Uniform
    {
        std::string name; // without "[0]" for arrays
        // MaterialPropertyBlock::PropertyToId(name): the draw finds the value by it.
        int propertyId = -1;
        GLint location = -1;
        GLenum type = 0;
        GLint size = 1;
        int textureUnit = -1;
    };
    struct Variant
    {
        std::string define;
        std::string property;
        int propertyId = -1;
    };
    static constexpr int c_MaxVariants = 4;
    // The text of an included file by its name in the shaders folder; none when there is no such file.
    using IncludeReader = std::function<std::optional<std::string>(const std::string& _Name)>;

    struct Pass
    {
        GLuint program = 0;
        RenderState state;
        std::vector<Uniform> uniforms;
        GLint objectToWorld = -1;
        GLint worldToObject = -1;
        GLint matrixV = -1;
        GLint matrixP = -1;
        GLint matrixVP = -1;
        GLint matrixMVP = -1;

        const Uniform* FindUniform(const std::string& _Name) const;
    };

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The shader of that name from the library (see ShaderLibrary); null, logged once, if none.
    static std::shared_ptr<Shader> Find(const std::string& _Name);
    // Parses and compiles a source; _DisplayPath names it in messages. Null on a malformed source,
    // and on an #include when _Include is empty or does not find the file.
    static std::shared_ptr<Shader> FromSource(const std::string& _Source, const std::string& _DisplayPath,
                                              const IncludeReader& _Include = {});

    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }
    // One more than the highest pass number.
    int GetPassCount() const { return static_cast<int>(m_Passes.size()); }
    // Null for a pass the file does not define or that failed to build. _Variants: bit i set
    // for the form with variant i defined.
    const Pass* GetPass(int _Index, unsigned _Variants = 0) const;
    const std::vector<Variant>& GetVariants() const { return m_Variants; }
    bool HasPass(int _Index) const;
    // Every defined pass built.
    bool IsValid() const { return m_Valid; }

    // Properties every material falls back to when it does not set them itself.
    static MaterialPropertyBlock& Globals();
    static void SetGlobalFloat(const std::string& _Name, float _Value) { Globals().SetFloat(_Name, _Value); }
    static void SetGlobalInt(const std::string& _Name, int _Value) { Globals().SetInt(_Name, _Value); }
    static void SetGlobalVector(const std::string& _Name, const glm::vec4& _Value) { Globals().SetVector(_Name, _Value); }
    static void SetGlobalColor(const std::string& _Name, const glm::vec4& _Value) { Globals().SetColor(_Name, _Value); }
    static void SetGlobalMatrix(const std::string& _Name, const glm::mat4& _Value) { Globals().SetMatrix(_Name, _Value); }
    static void SetGlobalTexture(const std::string& _Name, std::shared_ptr<const Texture> _Texture)
    {
        Globals().SetTexture(_Name, std::move(_Texture));
    }

private:
    Shader() = default;

    std::string m_Name;
    std::string m_Path;
    // Per pass number, its forms by variant bits; empty for numbers the file does not define.
    std::vector<std::vector<std::unique_ptr<Pass>>> m_Passes;
    std::vector<Variant> m_Variants;
    bool m_Valid = true;
};
} // namespace engine
