/*
 * Reads a sprite field from JSON: null or an empty name means no sprite, any other name must be
 * one Resources has, and a failed read leaves the field as it was.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Resources.h"

namespace engine
{
bool FieldTraits<SpritePath>::Read(const nlohmann::json& _J, SpritePath& _V, LoadContext& _Ctx)
{
    if (_J.is_null())
    {
        _V.path.clear();
        return true;
    }
    if (!_J.is_string())
        return _Ctx.Fail("expected a texture name or image path, found " + LoadContext::Describe(_J));
    const std::string path = _J.get<std::string>();
    if (!path.empty() && !Resources::HasTexture(path))
        return _Ctx.Fail("no built-in texture or image file \"" + path + "\"");
    _V.path = path;
    return true;
}
} // namespace engine
