#pragma once

#include "engine/assets/FieldTraits.h"

#include <memory>

namespace engine
{
class Material;
class Mesh;
class Texture;
class Texture2D;

// A mesh field: a procedural primitive, {"primitive": "box", "size": [2, 1, 2]} (see
// ProceduralMesh::FromDescription for every primitive and key), or null for none. Clones share it.
template <>
struct FieldTraits<std::shared_ptr<const Mesh>>
{
    static bool Read(const nlohmann::json& _J, std::shared_ptr<const Mesh>& _V, LoadContext& _Ctx);
    static void Copy(const std::shared_ptr<const Mesh>& _From, std::shared_ptr<const Mesh>& _To, const CloneMap&)
    {
        _To = _From;
    }
};

// A material field: inline, {"shader": "Standard", "color": "#7FA0C0", "texture": "splats"},
// or the path of a material file under the asset folder ("materials/Floor.json", the same
// object, shared by everything that names it). Keys: "shader" (required), "name", "color"
// (the property "_Color", white unless given), "texture" ("_MainTex": a built-in resource name, an image path under
// the asset folder, or null), and any shader property by its own name starting with '_': a
// number, a colour "#RRGGBB[AA]", an array of 2 to 4 numbers, a texture name, or null.
// Clones share the material; a renderer copies it when asked for its own (GetMaterials).
template <>
struct FieldTraits<std::shared_ptr<Material>>
{
    static bool Read(const nlohmann::json& _J, std::shared_ptr<Material>& _V, LoadContext& _Ctx);
    static void Copy(const std::shared_ptr<Material>& _From, std::shared_ptr<Material>& _To, const CloneMap&)
    {
        _To = _From;
    }
};

// A texture field: a built-in resource by name ("splats"), an image path under the asset folder
// ("textures/Brick.png"), or null. Without a GL context (files checked by a tool) the name is
// checked and the field stays null.
template <>
struct FieldTraits<std::shared_ptr<const Texture>>
{
    static bool Read(const nlohmann::json& _J, std::shared_ptr<const Texture>& _V, LoadContext& _Ctx);
    static void Copy(const std::shared_ptr<const Texture>& _From, std::shared_ptr<const Texture>& _To,
                     const CloneMap&)
    {
        _To = _From;
    }
};

template <>
struct FieldTraits<std::shared_ptr<Texture2D>>
{
    static bool Read(const nlohmann::json& _J, std::shared_ptr<Texture2D>& _V, LoadContext& _Ctx);
    static void Copy(const std::shared_ptr<Texture2D>& _From, std::shared_ptr<Texture2D>& _To, const CloneMap&)
    {
        _To = _From;
    }
};
} // namespace engine
