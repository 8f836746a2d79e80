/*
 * Turns JSON values into the meshes, materials and textures that fields hold, reporting errors
 * through the LoadContext. The Read methods at the end are the entry points; the material one
 * hands its object, inline or from a file, to ReadInlineMaterial, which passes shader properties
 * to ReadProperty, and texture names end in ReadTextureName. Shaders and textures are fetched only
 * while a GL context is current and the context is not validating; otherwise just their names are
 * checked. Materials read from files are kept in a map shared by later reads and emptied when the
 * GL context is released.
 */
#include "engine/render/RenderFieldTraits.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/render/GLContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <map>

namespace engine
{
namespace
{
// Succeeds with _V null for JSON null, and also for a known name when nothing may be loaded, so
// callers cannot take a null texture for an error.
bool ReadTextureName(const nlohmann::json& _J, std::shared_ptr<Texture2D>& _V, LoadContext& _Ctx)
{
    if (_J.is_null())
    {
        _V.reset();
        return true;
    }
    if (!_J.is_string())
        return _Ctx.Fail("expected a texture name or image path, found " + LoadContext::Describe(_J));
    const std::string name = _J.get<std::string>();
    if (!Resources::HasTexture(name))
        return _Ctx.Fail("no built-in texture or image file \"" + name + "\"");
    // The name has passed HasTexture by now, so a misspelt name fails even when only validating.
    _V = (GLContext::IsCurrent() && !_Ctx.IsValidating()) ? Resources::GetTexture(name) : nullptr;
    return true;
}

// Accepts "#7FA0C0" (7 characters) and "#7FA0C080" (9). Anything else, such as "#FFF", is not a
// colour here and ReadProperty goes on to treat it as a texture name.
bool IsHexColor(const std::string& _Text)
{
    return (_Text.size() == 7 || _Text.size() == 9) && _Text[0] == '#' &&
           _Text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

// Picks the kind of property from the JSON type alone; the shader's own declaration is not
// consulted.
bool ReadProperty(const std::string& _Name, const nlohmann::json& _J, Material& _Material, LoadContext& _Ctx)
{
    if (_J.is_number())
    {
        _Material.SetFloat(_Name, _J.get<float>());
        return true;
    }
    if (_J.is_array())
    {
        if (_J.size() < 2 || _J.size() > 4 || !std::all_of(_J.begin(), _J.end(), [](const auto& _E) { return _E.is_number(); }))
            return _Ctx.Fail("expected an array of 2 to 4 numbers, found " + LoadContext::Describe(_J));
        // Components the array leaves out stay zero: [2, 3] is set as (2, 3, 0, 0).
        glm::vec4 value(0.0f);
        for (size_t i = 0; i < _J.size(); ++i)
            value[static_cast<int>(i)] = _J[i].get<float>();
        _Material.SetVector(_Name, value);
        return true;
    }
    // Must come before the texture branch, which takes every remaining string as a name.
    if (_J.is_string() && IsHexColor(_J.get<std::string>()))
    {
        glm::vec4 color(1.0f);
        if (!FieldTraits<glm::vec4>::Read(_J, color, _Ctx))
            return false;
        _Material.SetColor(_Name, color);
        return true;
    }
    if (_J.is_string() || _J.is_null())
    {
        std::shared_ptr<Texture2D> texture;
        if (!ReadTextureName(_J, texture, _Ctx))
            return false;
        // A null texture leaves the property as it was rather than clearing it.
        if (texture)
            _Material.SetTexture(_Name, texture);
        return true;
    }
    return _Ctx.Fail("expected a number, a colour, an array of numbers or a texture name, found " +
                     LoadContext::Describe(_J));
}

// Builds the material in a local and assigns _V only at the end, so a failed read leaves the
// caller's material untouched.
bool ReadInlineMaterial(const nlohmann::json& _J, std::shared_ptr<Material>& _V, LoadContext& _Ctx)
{
    // The contains test has to come first: operator[] on a const json object requires the key to
    // exist.
    if (!_J.contains("shader") || !_J["shader"].is_string())
        return _Ctx.Fail("a material needs \"shader\": the name of a shader");
    const std::string shaderName = _J["shader"].get<std::string>();
    std::shared_ptr<Shader> shader;
    if (GLContext::IsCurrent() && !_Ctx.IsValidating())
    {
        shader = Shader::Find(shaderName);
        if (!shader)
            return _Ctx.Fail("no shader \"" + shaderName + "\" (or it does not build)");
    }
    else
    {
        // Nothing can be compiled in this branch, so the name is only looked up in the library's
        // list; a shader that fails to build is not noticed here.
        const std::vector<std::string> names = ShaderLibrary::GetNames();
        if (std::find(names.begin(), names.end(), shaderName) == names.end())
            return _Ctx.Fail("no shader \"" + shaderName + "\"");
    }
    auto material = std::make_shared<Material>(shader);
    // Without a GL context the shader is looked up by this name when the material is first drawn,
    // so the name stays the shader's there.
    material->SetName(shaderName);
    const bool keepName = !shader;
    // Unset uniforms read zero: a material from a file starts white, not black.
    material->SetColor("_Color", glm::vec4(1.0f));
    // nlohmann::json iterates its keys in sorted order and '_' sorts before lower-case letters, so
    // "color" is applied after "_Color" and wins when both are given. In the same way a loaded
    // "texture" replaces "_MainTex".
    for (const auto& [key, value] : _J.items())
    {
        // The key is pushed before any Fail below, so that the context knows which entry an error
        // belongs to.
        _Ctx.Push(key);
        bool ok = true;
        // Already handled above; the empty branch keeps the key from being rejected as unknown.
        if (key == "shader")
            ;
        else if (key == "name")
        {
            if (!value.is_string())
                ok = _Ctx.Fail("expected a string, found " + LoadContext::Describe(value));
            else if (!keepName)
                material->SetName(value.get<std::string>());
        }
        else if (key == "color")
        {
            glm::vec4 color(1.0f);
            ok = FieldTraits<glm::vec4>::Read(value, color, _Ctx);
            if (ok)
                material->SetColor("_Color", color);
        }
        else if (key == "texture")
            ok = ReadProperty("_MainTex", value, *material, _Ctx);
        else if (!key.empty() && key[0] == '_')
            ok = ReadProperty(key, value, *material, _Ctx);
        else
            ok = _Ctx.Fail("unknown material key \"" + key + "\" (shader properties start with '_')");
        // Popped before the early return, so pushes and pops stay paired on failure too.
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    _V = std::move(material);
    return true;
}
} // namespace

bool FieldTraits<std::shared_ptr<const Mesh>>::Read(const nlohmann::json& _J, std::shared_ptr<const Mesh>& _V,
                                                     LoadContext& _Ctx)
{
    if (_J.is_null())
    {
        _V.reset();
        return true;
    }
    std::string error;
    // Written straight into _V, so a description that fails leaves the field null, not with its
    // former mesh.
    _V = ProceduralMesh::FromDescription(_J, error);
    if (!_V)
        return _Ctx.Fail(error);
    return true;
}

bool FieldTraits<std::shared_ptr<Material>>::Read(const nlohmann::json& _J, std::shared_ptr<Material>& _V,
                                                  LoadContext& _Ctx)
{
    if (_J.is_null())
    {
        _V.reset();
        return true;
    }
    if (_J.is_object())
        return ReadInlineMaterial(_J, _V, _Ctx);
    if (!_J.is_string())
        return _Ctx.Fail("expected a material {\"shader\": ...} or a material file path, found " +
                         LoadContext::Describe(_J));
    // Material files are read once and shared.
    static std::map<std::string, std::shared_ptr<Material>> s_Files;
    // Empties the map when the context is released, so that no later read hands out a material
    // from the old context. Being constructed after s_Files, the subscription is destroyed before
    // it.
    static const Subscription s_Release = GLContext::onRelease.Listen([] { s_Files.clear(); });
    const std::string path = _J.get<std::string>();
    // An entry whose GetShader gives null does not count as a hit: the file is read again and,
    // outside validation, the entry is replaced.
    if (const auto found = s_Files.find(path); found != s_Files.end() && found->second->GetShader())
    {
        _V = found->second;
        return true;
    }
    nlohmann::json description;
    std::string error;
    if (!AssetDatabase::ReadJson(path, description, error))
        return _Ctx.Fail(error);
    // The file gets a context of its own, so errors inside it are reported against the file's path
    // and not the field that names it. The validating flag must be carried over, or checking a
    // scene would build the shaders of its material files.
    LoadContext fileContext(AssetDatabase::DisplayPath(path), _Ctx.GetScene());
    fileContext.SetValidating(_Ctx.IsValidating());
    // When the file's context has recorded no failure, the description was not an object and
    // ReadInlineMaterial never ran.
    if (!description.is_object() || !ReadInlineMaterial(description, _V, fileContext))
        return _Ctx.Fail(fileContext.HasFailed() ? fileContext.GetError() : path + ": expected a material object");
    // A material made while validating has no shader or textures loaded, so it must not be shared
    // with real loads.
    if (!_Ctx.IsValidating())
        s_Files[path] = _V;
    return true;
}

bool FieldTraits<std::shared_ptr<const Texture>>::Read(const nlohmann::json& _J, std::shared_ptr<const Texture>& _V,
                                                       LoadContext& _Ctx)
{
    // ReadTextureName needs a shared_ptr<Texture2D> to write to; the result converts to the base
    // type when moved into _V.
    std::shared_ptr<Texture2D> texture;
    if (!ReadTextureName(_J, texture, _Ctx))
        return false;
    _V = std::move(texture);
    return true;
}

bool FieldTraits<std::shared_ptr<Texture2D>>::Read(const nlohmann::json& _J, std::shared_ptr<Texture2D>& _V,
                                                   LoadContext& _Ctx)
{
    return ReadTextureName(_J, _V, _Ctx);
}
} // namespace engine
