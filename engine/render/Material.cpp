/*
 * Turns stored property values into GL state for a draw. SetPass asks GetVariants which form of
 * the pass to use, binds that program and its render state, then looks up each uniform in the
 * overrides, the material and the globals, in that order. Plain values go through ApplyValue,
 * where Fit reshapes them to the size the uniform declares, and samplers go through BindTexture.
 * Every uniform of the pass is written on every call, which is what keeps one material's values
 * out of the next one's draw.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <set>

namespace engine
{
namespace
{
using Value = MaterialPropertyBlock::Value;

// The elements of a value as a run of floats, _Width to an element: a single value is a list
// of one, an int counts as a float.
struct Elements
{
    // Stays null for a converted int. A pointer to this struct's own member would go stale when
    // the struct is copied, so Fit takes that address itself.
    const float* data = nullptr;
    size_t count = 0;
    float converted = 0.0f;
};

Elements FloatsOf(const Value* _Value)
{
    Elements elements;
    if (!_Value)
        return elements;
    if (const float* single = std::get_if<float>(_Value))
        elements = {single, 1};
    else if (const int* asInt = std::get_if<int>(_Value))
    {
        elements.converted = static_cast<float>(*asInt);
        elements.count = 1;
    }
    else if (const auto* list = std::get_if<std::vector<float>>(_Value))
        elements = {list->data(), list->size()};
    return elements;
}

// T is the element type, vec4 or mat4. A value of another kind comes back with count 0, which Fit
// turns into zeros.
template <class T> Elements ElementsOf(const Value* _Value)
{
    if (_Value)
    {
        if (const T* single = std::get_if<T>(_Value))
            return {glm::value_ptr(*single), 1};
        if (const auto* list = std::get_if<std::vector<T>>(_Value))
            return {list->empty() ? nullptr : glm::value_ptr(list->front()), list->size()};
    }
    return {};
}

// The uniform's _Size elements of _Width floats, taken from elements of _Stride floats: the
// value's own storage when it already has that shape, else a copy with the leading components
// of each element, zeros past the value's end, so unused elements read zero.
const float* Fit(const Elements& _Elements, GLint _Size, int _Width, int _Stride)
{
    const size_t size = static_cast<size_t>(_Size);
    // The result may point into _Elements, so it is only good until the end of the caller's full
    // expression; the glUniform calls copy it before then.
    const float* data = _Elements.data ? _Elements.data : &_Elements.converted;
    if (_Elements.count >= size && _Width == _Stride)
        return data;
    // Shared by all calls: the next call that needs a copy overwrites it, so a result must be
    // handed to GL before Fit runs again.
    static std::vector<float> s_Fitted;
    s_Fitted.assign(size * static_cast<size_t>(_Width), 0.0f);
    // Two vec4 values for a vec3[3] uniform: size 3, width 3, stride 4. Floats 0-2 go to 0-2,
    // floats 4-6 go to 3-5, and 6-8 stay zero. With no elements the loop does not run, so a null
    // data pointer is never read.
    for (size_t e = 0; e < std::min(size, _Elements.count); ++e)
        std::copy_n(data + e * static_cast<size_t>(_Stride), _Width, s_Fitted.begin() + static_cast<long>(e) * _Width);
    return s_Fitted.data();
}

void ApplyValue(const Shader::Uniform& _Uniform, const Value* _Value)
{
    const GLint loc = _Uniform.location;
    switch (_Uniform.type)
    {
    case GL_FLOAT:
        glUniform1fv(loc, _Uniform.size, Fit(FloatsOf(_Value), _Uniform.size, 1, 1));
        break;
    case GL_INT:
    case GL_BOOL:
    {
        // A float is cut towards zero, so 2.7 is sent as 2. Lists, vectors and a missing value
        // send 0.
        int value = 0;
        if (_Value)
        {
            if (const int* asInt = std::get_if<int>(_Value))
                value = *asInt;
            else if (const float* asFloat = std::get_if<float>(_Value))
                value = static_cast<int>(*asFloat);
        }
        glUniform1i(loc, value);
        break;
    }
    // Narrower vectors take the leading components of each element.
    case GL_FLOAT_VEC2:
        glUniform2fv(loc, _Uniform.size, Fit(ElementsOf<glm::vec4>(_Value), _Uniform.size, 2, 4));
        break;
    case GL_FLOAT_VEC3:
        glUniform3fv(loc, _Uniform.size, Fit(ElementsOf<glm::vec4>(_Value), _Uniform.size, 3, 4));
        break;
    case GL_FLOAT_VEC4:
        glUniform4fv(loc, _Uniform.size, Fit(ElementsOf<glm::vec4>(_Value), _Uniform.size, 4, 4));
        break;
    case GL_FLOAT_MAT4:
        glUniformMatrix4fv(loc, _Uniform.size, GL_FALSE, Fit(ElementsOf<glm::mat4>(_Value), _Uniform.size, 16, 16));
        break;
    default:
        break;
    }
}

// A value that switches a variant on: a texture, or anything not zero.
bool IsSet(const Value& _Value)
{
    return std::visit(
        [](const auto& _V)
        {
            using T = std::decay_t<decltype(_V)>;
            // An empty list counts as not set, and a vector, matrix or list counts as set as soon
            // as one component differs from zero.
            if constexpr (std::is_same_v<T, std::shared_ptr<const Texture>>)
                return _V != nullptr;
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>)
                return _V != 0;
            else if constexpr (std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::mat4>)
                return _V != T(0.0f);
            else
                return std::any_of(_V.begin(), _V.end(),
                                   [](const auto& _E) { return _E != std::decay_t<decltype(_E)>(0.0f); });
        },
        _Value);
}

void BindTexture(const Shader::Uniform& _Uniform, const Value* _Value)
{
    const Texture* texture = nullptr;
    if (_Value)
        if (const auto* shared = std::get_if<std::shared_ptr<const Texture>>(_Value))
            texture = shared->get();
    // A value of another kind under a texture's name ends here too, just like a missing or null
    // texture.
    if (!texture)
        texture = &Graphics::GetWhiteTexture();
    texture->PrepareForSampling();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(_Uniform.textureUnit));
    glBindTexture(GL_TEXTURE_2D, texture->GetId());
}
} // namespace

Material::Material(std::shared_ptr<Shader> _Shader) : m_Shader(std::move(_Shader))
{
    if (m_Shader)
        m_Name = m_Shader->GetName();
}

Material::Material(const std::string& _ShaderName) : Material(Shader::Find(_ShaderName)) {}

int Material::GetPassCount() const { return m_Shader ? m_Shader->GetPassCount() : 0; }

unsigned Material::GetVariants(const MaterialPropertyBlock* _Overrides) const
{
    if (!m_Shader)
        return 0;
    unsigned bits = 0;
    const std::vector<Shader::Variant>& variants = m_Shader->GetVariants();
    for (size_t v = 0; v < variants.size(); ++v)
    {
        // Bit v stands for variants[v]: with the first and third set, the result is 1 | 4 = 5. The
        // shader's variant order therefore fixes the meaning of the bits.
        const int id = variants[v].propertyId;
        const Value* value = _Overrides ? _Overrides->Find(id) : nullptr;
        if (!value)
            value = m_Properties.Find(id);
        if (!value)
            value = Shader::Globals().Find(id);
        // The first value found decides, even when it is zero: an override of 0 switches a variant
        // off although the material sets it to 1. SetPass must search in the same order, or the
        // chosen form and its uniforms would disagree.
        if (value && IsSet(*value))
            bits |= 1u << v;
    }
    return bits;
}

const Shader::Pass* Material::SetPass(int _Pass, const MaterialPropertyBlock* _Overrides) const
{
    const Shader::Pass* pass = m_Shader ? m_Shader->GetPass(_Pass, GetVariants(_Overrides)) : nullptr;
    if (!pass)
    {
        // Keyed by shader and pass number, so a draw repeated every frame logs once. A pass that
        // exists but has no usable form adds no message here.
        static std::set<std::pair<const Shader*, int>> s_Reported;
        if (s_Reported.insert({m_Shader.get(), _Pass}).second)
        {
            if (!m_Shader)
                Log::Error("Material " + m_Name + " has no shader; its draws are skipped");
            else if (!m_Shader->HasPass(_Pass))
                Log::Error("Shader " + m_Shader->GetName() + " has no pass " + std::to_string(_Pass) +
                           "; its draws are skipped");
        }
        return nullptr;
    }
    // Must come before the loop below, because glUniform calls write to the program in use.
    glUseProgram(pass->program);
    pass->state.Apply();
    const MaterialPropertyBlock& globals = Shader::Globals();
    for (const Shader::Uniform& uniform : pass->uniforms)
    {
        const Value* value = _Overrides ? _Overrides->Find(uniform.propertyId) : nullptr;
        if (!value)
            value = m_Properties.Find(uniform.propertyId);
        if (!value)
            value = globals.Find(uniform.propertyId);
        if (uniform.textureUnit >= 0)
            BindTexture(uniform, value);
        else
            ApplyValue(uniform, value);
    }
    // BindTexture leaves the last sampler's unit active; going back to unit 0 keeps later texture
    // binds from landing on that unit.
    glActiveTexture(GL_TEXTURE0);
    return pass;
}
} // namespace engine
