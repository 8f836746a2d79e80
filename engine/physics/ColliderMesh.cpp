/*
 * Checks collision meshes and reads them from JSON. Read fills a new mesh part by part, validates
 * it as a whole and only then hands it over, so a failed read leaves the previous value in place.
 */
#include "engine/physics/ColliderMesh.h"

namespace engine
{
std::string ColliderMesh::Validate() const
{
    if (indices.size() % 3 != 0)
        return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    // The largest valid index is one less than the position count: with 4 positions, 3 passes and
    // 4 is refused.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return "index " + std::to_string(indices[i]) + " at " + std::to_string(i) + " is past the " +
                   std::to_string(positions.size()) + " positions";
    if (!uv2.empty() && uv2.size() != positions.size())
        return "uv2 has " + std::to_string(uv2.size()) + " entries for " + std::to_string(positions.size()) + " positions";
    return {};
}

bool FieldTraits<std::shared_ptr<const ColliderMesh>>::Read(const nlohmann::json& _J, std::shared_ptr<const ColliderMesh>& _V,
                                                            LoadContext& _Ctx)
{
    // An explicit null is valid and means no mesh.
    if (_J.is_null())
    {
        _V.reset();
        return true;
    }
    if (!_J.is_object())
        return _Ctx.Fail("expected a mesh {\"positions\", \"indices\", \"uv2\"}, found " + LoadContext::Describe(_J));
    auto mesh = std::make_shared<ColliderMesh>();
    // A missing key counts as success and leaves its array empty. The key is popped on failure
    // too, so the context's path stays balanced.
    const auto readPart = [&](const char* _Key, auto& _Out) {
        if (!_J.contains(_Key))
            return true;
        _Ctx.Push(_Key);
        const bool ok = FieldTraits<std::decay_t<decltype(_Out)>>::Read(_J[_Key], _Out, _Ctx);
        _Ctx.Pop();
        return ok;
    };
    if (!readPart("positions", mesh->positions) || !readPart("indices", mesh->indices) || !readPart("uv2", mesh->uv2))
        return false;
    if (const std::string fault = mesh->Validate(); !fault.empty())
        return _Ctx.Fail("bad mesh: " + fault);
    _V = std::move(mesh);
    return true;
}
} // namespace engine
