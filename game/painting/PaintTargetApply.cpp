/*
 * Turns world rays, lines and the main camera's pointer into queued splats, and reads paint back
 * along the same kind of ray. On the paint side, a raycast finds the hit point, a sphere sweep
 * from there gathers the targets nearby, and each gets a splat whose volume is taken from one
 * shared projector object. Nothing is drawn here: the splat goes to the target's queue through
 * PaintSplat. On the read side, a raycast gives a texture coordinate, which is looked up in a CPU
 * copy of the paint that is refreshed only when marked dirty.
 */
#include "game/painting/PaintTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Velvik
{
namespace
{
constexpr float c_RayLength = 10000.0f;
const glm::vec3 c_WorldUp(0.0f, 1.0f, 0.0f);
const glm::vec4 c_Black(0.0f, 0.0f, 0.0f, 1.0f);
const char* const c_NoMainCamera = "Warning: No Main Camera tagged";

// Looks on the collider's own object, so a null collider and an object without a PaintTarget both
// give null and callers need one test.
PaintTarget* TargetOf(const engine::Collider* _Collider)
{
    return _Collider ? _Collider->GetGameObject().GetComponent<PaintTarget>() : nullptr;
}

engine::Ray PointerRay(const engine::Camera& _Camera)
{
    return _Camera.ScreenPointToRay(engine::Input::GetPointerPosition());
}
} // namespace

// Poses the shared projector as the splat's box, then keeps only its world-to-local matrix, so the
// projector can be posed anew for the next splat. The matrix must be read after the last change to
// position, rotation and scale.
void PaintTarget::PaintObject(PaintTarget* _Target, const glm::vec3& _Point, const glm::vec3& _Normal, Brush& _Brush)
{
    if (!_Target || !_Target->validTarget)
        return;
    // One projector serves all targets. It is made in the scene of the first target that needs it,
    // and again whenever the reference comes back null.
    engine::GameObject* projector = splatObject.Get();
    if (!projector)
    {
        projector = &_Target->GetGameObject().GetScene().CreateObject("splatObject");
        splatObject = projector;
    }
    engine::Transform& transform = projector->GetTransform();
    // Without a parent, the local scale set below is also the world scale, so no other object's
    // transform can stretch the volume.
    transform.SetParent(nullptr, false);
    transform.SetPosition(_Point);

    // A zero normal would turn the volume into NaNs, which every texel test passes.
    const float length = glm::length(_Normal);
    const glm::vec3 normal = length > 1e-6f ? _Normal / length : c_WorldUp;
    // Perpendicular to the normal, so looking along it with the normal as up puts the box's up
    // axis exactly on the normal. For a wall with normal (1, 0, 0) it is (0, 0, 1).
    const glm::vec3 left = glm::cross(normal, c_WorldUp);
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // On floors and ceilings the cross product all but vanishes and gives no direction to look in.
    // The identity rotation set above then stands, with its up axis already on the normal's line.
    if (glm::length(left) > 0.001f)
        transform.LookAt(_Point + left, normal);

    const float scale = engine::Random::Range(_Brush.splatRandomScaleMin, _Brush.splatRandomScaleMax);
    // Both turns are about the normal, so they spin the splat on the surface without tilting it:
    // first the brush's fixed angle, then a random one of up to splatRandomRotation either way.
    transform.RotateAround(_Point, normal, _Brush.splatRotation);
    transform.RotateAround(_Point, normal,
                           engine::Random::Range(-_Brush.splatRandomRotation, _Brush.splatRandomRotation));
    // Puts the centre back exactly on the point, whatever rounding the two turns brought in.
    transform.SetPosition(_Point);
    transform.SetLocalScale(glm::vec3(scale * _Brush.splatScale));

    Paint paint;
    paint.paintMatrix = transform.GetWorldToLocalMatrix();
    paint.channelMask = _Brush.getMask();
    paint.scaleBias = _Brush.getTile();
    paint.brush = _Brush;
    paint.normal = normal;
    _Target->PaintSplat(paint);
}

// With _Multi false only the object hit is painted. With it true, a sphere of radius splatScale is
// swept from the hit point along the ray, and every target it meets gets a splat centred on that
// first hit point, not on its own contact point. This lets one splat run on across neighbouring
// objects, while a target farther along the ray takes no paint unless its surface reaches into the
// volume.
void PaintTarget::PaintRaycast(const engine::Ray& _Ray, Brush& _Brush, bool _Multi)
{
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(_Ray, c_RayLength);
    if (!hit)
        return;
    if (!_Multi)
    {
        if (PaintTarget* target = TargetOf(hit->collider.Get()))
            PaintObject(target, hit->point, hit->normal, _Brush);
        return;
    }
    // Colliders the sweep overlaps where it starts (always the one hit) come back facing back along
    // the ray, not along their surface; a volume turned that way meets the surface edge-on and
    // smears its splat into long straight bands. They take the hit's surface normal.
    for (const engine::RaycastHit& swept : engine::Physics::SphereCastAll(
             hit->point, _Brush.splatScale, _Ray.direction, engine::Physics::c_Infinity, c_PaintQueryLayers))
        if (PaintTarget* target = TargetOf(swept.collider.Get()))
            PaintObject(target, hit->point, swept.distance > 0.0f ? swept.normal : hit->normal, _Brush);
}

void PaintTarget::PaintRay(const engine::Ray& _Ray, Brush& _Brush)
{
    PaintRaycast(_Ray, _Brush, true);
}

void PaintTarget::PaintLine(const glm::vec3& _Start, const glm::vec3& _End, Brush& _Brush)
{
    const glm::vec3 direction = _End - _Start;
    // Equal points give no direction, and normalizing a zero vector would yield NaNs.
    if (glm::length(direction) <= 0.0f)
        return;
    PaintRaycast(engine::Ray{_Start, glm::normalize(direction)}, _Brush, true);
}

void PaintTarget::PaintCursor(Brush& _Brush)
{
    const engine::Camera* camera = engine::Camera::GetMain();
    if (!camera)
    {
        engine::Log::Info(c_NoMainCamera);
        return;
    }
    PaintRaycast(PointerRay(*camera), _Brush, true);
}

// Copies the paint texture to the CPU for picking. The copy is kept until bPickDirty is set again,
// so repeated picks of unchanged paint cost one readback.
void PaintTarget::UpdatePickColors(PaintTarget& _Target, const engine::RenderTexture& _Texture)
{
    if (!_Target.validTarget || !_Target.bPickDirty || !_Target.bHasMeshCollider)
        return;
    if (!_Target.splatTexPick)
    {
        const int size = static_cast<int>(_Target.paintTextureSize);
        _Target.splatTexPick = std::make_shared<engine::Texture2D>(size, size, false);
    }
    _Target.splatTexPick->ReadPixels(_Texture, 0, 0, _Texture.GetWidth(), _Texture.GetHeight(), 0, 0);
    _Target.splatTexPick->Apply(false);
    _Target.bPickDirty = false;
}

// Fills _Texel and _Material only when it returns true. Callers must not use them otherwise.
bool PaintTarget::PickTexel(const engine::Ray& _Ray, glm::vec4& _Texel, engine::Material*& _Material)
{
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(_Ray, c_RayLength);
    if (!hit)
        return false;
    PaintTarget* target = TargetOf(hit->collider.Get());
    if (!target || !target->validTarget || !target->bHasMeshCollider)
        return false;
    engine::MeshRenderer* renderer = target->paintRenderer.Get();
    engine::Material* material = renderer ? renderer->GetMaterial() : nullptr;
    if (!material)
        return false;
    // Reads the texture the material is showing now, not a fixed one of the pair, so a pick
    // matches what is on screen.
    const auto* paint = dynamic_cast<const engine::RenderTexture*>(material->GetTexture("_SplatTex").get());
    if (!paint)
        return false;
    UpdatePickColors(*target, *paint);
    const engine::Texture2D* pick = target->splatTexPick.get();
    if (!pick)
        return false;
    // Paint is laid out by the second coordinate set, so the lookup must use it too. At 128
    // texels, a coordinate of 0.3 gives 38.4 and so texel 38.
    const glm::vec2 uv = hit->textureCoord2;
    _Texel = pick->GetPixel(static_cast<int>(std::floor(uv.x * static_cast<float>(pick->GetWidth()))),
                            static_cast<int>(std::floor(uv.y * static_cast<float>(pick->GetHeight()))));
    _Material = material;
    return true;
}

glm::vec4 PaintTarget::RayColor(const engine::Ray& _Ray)
{
    glm::vec4 texel(0.0f);
    engine::Material* material = nullptr;
    if (!PickTexel(_Ray, texel, material))
        return c_Black;
    // Later channels overwrite earlier ones, so the highest channel above 0.5 wins: a texel of
    // (0.9, 0.2, 0.7, 0) gives _SplatColor3. Black stays when none passes, just as when nothing
    // was hit; RayChannel can tell black paint from no paint.
    glm::vec4 color = c_Black;
    static const char* const c_Colors[4] = {"_SplatColor1", "_SplatColor2", "_SplatColor3", "_SplatColor4"};
    for (int channel = 0; channel < 4; ++channel)
        if (texel[channel] > 0.5f)
            color = material->GetColor(c_Colors[channel]);
    return color;
}

int PaintTarget::RayChannel(const engine::Ray& _Ray)
{
    glm::vec4 texel(0.0f);
    engine::Material* material = nullptr;
    if (!PickTexel(_Ray, texel, material))
        return -1;
    // Same threshold and same precedence as RayColor, and the two must stay alike to agree on a
    // texel: (0.9, 0.2, 0.7, 0) gives 2 here.
    int result = -1;
    for (int channel = 0; channel < 4; ++channel)
        if (texel[channel] > 0.5f)
            result = channel;
    return result;
}

glm::vec4 PaintTarget::CursorColor()
{
    const engine::Camera* camera = engine::Camera::GetMain();
    if (!camera)
    {
        engine::Log::Info(c_NoMainCamera);
        return c_Black;
    }
    return RayColor(PointerRay(*camera));
}

int PaintTarget::CursorChannel()
{
    const engine::Camera* camera = engine::Camera::GetMain();
    if (!camera)
    {
        engine::Log::Info(c_NoMainCamera);
        // The same value as for a ray that finds no paint, so callers need no separate case for a
        // missing camera.
        return -1;
    }
    return RayChannel(PointerRay(*camera));
}
} // namespace Velvik
