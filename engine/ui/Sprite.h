#pragma once

#include "engine/assets/FieldTraits.h"

#include <string>

namespace engine
{
// A texture by resource name: built in ("white", "particle") or an image path under the asset
// folder ("ui/grenade.png"). The name is checked when the file that holds it is read; the texture
// is made when it is first drawn, so files load without GL. Empty means none.
struct SpritePath
{
    std::string path;

    bool IsEmpty() const { return path.empty(); }
};

template <>
struct FieldTraits<SpritePath> : PlainCopy<SpritePath>
{
    static bool Read(const nlohmann::json& _J, SpritePath& _V, LoadContext& _Ctx);
};
} // namespace engine
