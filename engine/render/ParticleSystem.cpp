/*
 * Emits, moves, collides and draws particles kept in world space on the CPU. Update passes the
 * frame time to Simulate, which moves the living particles, drops the dead, emits new ones and
 * finally sends collision messages. Impacts gather in m_Hits, grouped by struck object, and can be
 * read until the next step clears them. DrawAll works on whole systems: it sorts them by distance
 * and turns neighbours with the same material into one mesh of quads.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/GLCached.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem, "ParticleSystem")

namespace engine
{
bool FieldTraits<ParticleBurst>::Read(const nlohmann::json& _J, ParticleBurst& _V, LoadContext& _Ctx)
{
    if (!_J.is_object())
        return _Ctx.Fail("expected a burst {\"time\": seconds, \"count\": particles}, found " + LoadContext::Describe(_J));
    // Keys left out keep the value _V came with. A value of the wrong type or sign falls through
    // to the third branch, so a count of 2.5 fails there instead of being rounded.
    for (const auto& [key, value] : _J.items())
    {
        if (key == "time" && value.is_number() && value.get<float>() >= 0.0f)
            _V.time = value.get<float>();
        else if (key == "count" && value.is_number_integer() && value.get<int>() >= 0)
            _V.count = value.get<int>();
        else if (key == "time" || key == "count")
            return _Ctx.Fail("\"" + key + "\" of a burst must be a number of at least 0");
        else
            return _Ctx.Fail("unknown burst key \"" + key + "\"");
    }
    return true;
}

void ParticleSystem::DeclareFields(Fields<ParticleSystem>& _F)
{
    _F.Add("m_Duration", &ParticleSystem::m_Duration)
        .Add("m_Looping", &ParticleSystem::m_Looping)
        .Add("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake)
        .Add("m_MaxParticles", &ParticleSystem::m_MaxParticles)
        .Add("m_StartLifetime", &ParticleSystem::m_StartLifetime)
        .Add("m_StartSpeed", &ParticleSystem::m_StartSpeed)
        .Add("m_StartSize", &ParticleSystem::m_StartSize)
        .Add("m_StartRotation", &ParticleSystem::m_StartRotation)
        .Add("m_StartColor", &ParticleSystem::m_StartColor)
        .Add("m_GravityModifier", &ParticleSystem::m_GravityModifier)
        .Add("m_RateOverTime", &ParticleSystem::m_RateOverTime)
        .Add("m_Bursts", &ParticleSystem::m_Bursts)
        .Add("m_Shape", &ParticleSystem::m_Shape)
        .Add("m_ShapeRadius", &ParticleSystem::m_ShapeRadius)
        .Add("m_ConeAngle", &ParticleSystem::m_ConeAngle)
        .Add("m_ColorOverLifetimeStart", &ParticleSystem::m_ColorOverLifetimeStart)
        .Add("m_ColorOverLifetimeEnd", &ParticleSystem::m_ColorOverLifetimeEnd)
        .Add("m_SizeOverLifetime", &ParticleSystem::m_SizeOverLifetime)
        .Add("m_Collision", &ParticleSystem::m_Collision)
        .Add("m_CollidesWith", &ParticleSystem::m_CollidesWith)
        .Add("m_Bounce", &ParticleSystem::m_Bounce)
        .Add("m_LifetimeLoss", &ParticleSystem::m_LifetimeLoss)
        .Add("m_SendCollisionMessages", &ParticleSystem::m_SendCollisionMessages)
        .Add("m_RandomSeed", &ParticleSystem::m_RandomSeed)
        .Add("m_Material", &ParticleSystem::m_Material)
        .Add("m_Alignment", &ParticleSystem::m_Alignment);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Awake()
{
    if (m_PlayOnAwake)
        Play();
}

void ParticleSystem::Update() { Simulate(Time::GetDeltaTime()); }

void ParticleSystem::Play()
{
    // Calling this while already playing leaves the cycle alone. After a stop the clock starts
    // over, so a burst at time 0 fires again; particles still alive are kept.
    if (!m_Playing)
    {
        m_Time = 0.0f;
        m_EmitDebt = 0.0f;
    }
    m_Playing = true;
}

void ParticleSystem::Stop(bool _Clear)
{
    // Only emission ends here. Simulate goes on ageing and moving the particles that remain.
    m_Playing = false;
    if (_Clear)
        Clear();
}

void ParticleSystem::Clear() { m_Particles.clear(); }

float ParticleSystem::RandomIn(const glm::vec2& _Range)
{
    // Seeding waits for the first draw, so m_RandomSeed can be set at any time before it; later
    // changes have no effect. With seed 0, creation order 2 gives 2 * 7919 + 1 = 15839.
    if (!m_Seeded)
    {
        m_Random.seed(m_RandomSeed != 0 ? m_RandomSeed : static_cast<uint32_t>(GetCreationOrder() * 7919u + 1u));
        m_Seeded = true;
    }
    // Maps the generator's full span onto 0 to 1, both ends included. A range with equal ends
    // gives that value but still uses up one draw.
    const float t = static_cast<float>(m_Random() - std::mt19937::min()) /
                    static_cast<float>(std::mt19937::max() - std::mt19937::min());
    return _Range.x + (_Range.y - _Range.x) * t;
}

glm::vec3 ParticleSystem::GetGravity() const { return Physics::GetGravity() * m_GravityModifier; }

void ParticleSystem::EmitOne()
{
    // At the limit the particle is dropped, not put off until there is room.
    if (static_cast<int>(m_Particles.size()) >= m_MaxParticles)
        return;
    // Direction and start point in the emitter's space, forward +z.
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    glm::vec3 offset(0.0f);
    if (m_Shape == ParticleShape::CONE)
    {
        const float angle = RandomIn({0.0f, 6.2831853f});
        // The square root spreads points evenly over the disc: a draw of 0.25 gives a reach of
        // 0.5, and the inner half of the radius holds a quarter of the area.
        const float reach = std::sqrt(RandomIn({0.0f, 1.0f}));
        const glm::vec2 disc(std::cos(angle) * reach, std::sin(angle) * reach);
        // The same disc point sets both start and direction, so particles at the centre fly
        // straight and those on the rim lean out by the full cone angle. The clamp stays below 90
        // degrees, where the tangent grows without bound.
        const float spread = std::tan(glm::radians(std::clamp(m_ConeAngle, 0.0f, 89.0f)));
        direction = glm::normalize(glm::vec3(disc * spread, 1.0f));
        offset = glm::vec3(disc * m_ShapeRadius, 0.0f);
    }
    else
    {
        // Even steps in z cover equal areas of a sphere, so directions do not crowd at the poles.
        // A z of 0.6 leaves a ring of radius 0.8; the max below catches rounding under zero.
        const float z = RandomIn({m_Shape == ParticleShape::HEMISPHERE ? 0.0f : -1.0f, 1.0f});
        const float angle = RandomIn({0.0f, 6.2831853f});
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = glm::vec3(ring * std::cos(angle), ring * std::sin(angle), z);
        offset = direction * m_ShapeRadius;
    }
    const Transform& transform = GetTransform();
    Particle particle;
    // Only the emitter's position and rotation are applied, not its scale. From here on the
    // particle no longer follows the emitter.
    particle.position = transform.GetPosition() + transform.GetRotation() * offset;
    // For a fixed seed the order of these draws is part of the result: adding, removing or moving
    // one changes every particle that follows.
    particle.velocity = transform.GetRotation() * direction * RandomIn(m_StartSpeed);
    particle.startColor = m_StartColor;
    particle.startSize = RandomIn(m_StartSize);
    particle.rotation = RandomIn(m_StartRotation);
    particle.lifetime = std::max(1e-4f, RandomIn(m_StartLifetime));
    particle.remaining = particle.lifetime;
    m_Particles.push_back(particle);
}

void ParticleSystem::Emit(int _Count)
{
    for (int i = 0; i < _Count; ++i)
        EmitOne();
}

void ParticleSystem::Collide(Particle& _Particle, const glm::vec3& _From, float _Seconds)
{
    const glm::vec3 move = _Particle.position - _From;
    const float distance = glm::length(move);
    // A particle that did not move has no ray direction, and the division below would be by zero.
    if (distance <= 0.0f)
        return;
    const std::optional<RaycastHit> hit = Physics::Raycast(_From, move / distance, distance, m_CollidesWith.value);
    if (!hit || !hit->collider)
        return;
    ParticleCollisionEvent event;
    event.intersection = hit->point;
    event.normal = hit->normal;
    event.velocity = _Seconds > 0.0f ? move / _Seconds : _Particle.velocity;
    event.collider = hit->collider;
    GameObject& object = hit->collider->GetGameObject();
    // One entry per object, however many particles or colliders of it were involved, so each
    // object gets its message once per step.
    auto entry = std::find_if(m_Hits.begin(), m_Hits.end(), [&](const Hit& _H) { return _H.object.Get() == &object; });
    if (entry == m_Hits.end())
    {
        m_Hits.push_back(Hit{Ref<GameObject>(&object), {}});
        // The push may have moved the vector's storage, so the iterator has to be taken again.
        entry = m_Hits.end() - 1;
    }
    entry->events.push_back(event);

    // Rest on the surface, a hair outside it, and bounce.
    _Particle.position = hit->point + hit->normal * 1e-3f;
    // Turns round the part of the velocity along the normal: (1,-2,0) on a floor with normal
    // (0,1,0) becomes (1,2,0), and a bounce of 0.5 then leaves (0.5,1,0).
    const glm::vec3 reflected = _Particle.velocity - 2.0f * glm::dot(_Particle.velocity, hit->normal) * hit->normal;
    _Particle.velocity = reflected * std::max(0.0f, m_Bounce);
    // With a lifetime of 4 and a loss of 0.25, each hit costs one second. A particle this brings
    // to zero is removed in the same step, but its impact stays recorded.
    _Particle.remaining -= _Particle.lifetime * m_LifetimeLoss;
}

void ParticleSystem::Simulate(float _Seconds)
{
    m_Hits.clear();
    const glm::vec3 gravity = GetGravity();
    for (Particle& particle : m_Particles)
    {
        particle.remaining -= _Seconds;
        // A particle whose time runs out in this step neither moves nor collides any more.
        if (particle.remaining <= 0.0f)
            continue;
        const glm::vec3 from = particle.position;
        // Velocity is updated before position, so gravity already acts on this step's move.
        particle.velocity += gravity * _Seconds;
        particle.position += particle.velocity * _Seconds;
        if (m_Collision)
            Collide(particle, from, _Seconds);
    }
    m_Particles.erase(std::remove_if(m_Particles.begin(), m_Particles.end(),
                                     [](const Particle& _P) { return _P.remaining <= 0.0f; }),
                      m_Particles.end());

    // Emission comes after the move, so new particles are first seen at their start point and
    // begin to move in the next step.
    if (m_Playing)
    {
        const float start = m_Time;
        const float end = m_Time + _Seconds;
        for (const ParticleBurst& burst : m_Bursts)
            if (burst.time >= start && burst.time < end)
                Emit(burst.count);
        // The fraction carries over, so low rates work at any frame time. A rate of 10 with steps
        // of 0.25 owes 2.5: two are emitted and 0.5 is kept, then the next step owes 3.
        m_EmitDebt += m_RateOverTime * _Seconds;
        const int due = static_cast<int>(m_EmitDebt);
        m_EmitDebt -= static_cast<float>(due);
        Emit(due);
        m_Time = end;
        // With a duration of 0 or less the clock runs on without wrapping, and a system that does
        // not loop keeps playing until stopped.
        if (m_Duration > 0.0f && m_Time >= m_Duration)
        {
            if (m_Looping)
            {
                // Bursts of the next cycle that this step already reached.
                m_Time = std::fmod(m_Time, m_Duration);
                // In a cycle of 5, a step from 4.9 to 5.2 wraps to 0.2. The next step starts
                // there, so bursts before 0.2 have to fire now or be missed.
                for (const ParticleBurst& burst : m_Bursts)
                    if (burst.time < m_Time)
                        Emit(burst.count);
            }
            else
                m_Playing = false;
        }
    }

    // Messages go out last, when no loop over m_Particles is running that a handler could upset by
    // emitting or clearing. m_Hits is still filled, so handlers can ask for the events.
    if (m_SendCollisionMessages && !m_Hits.empty())
        SendCollisionMessages();
}

void ParticleSystem::SendCollisionMessages()
{
    // On a copy: a handler may destroy, add or emit.
    std::vector<Ref<GameObject>> objects;
    for (const Hit& hit : m_Hits)
        objects.push_back(hit.object);
    Ref<GameObject> self(&GetGameObject());
    auto send = [](GameObject& _To, GameObject& _About) {
        // Handlers may add or remove components, so the list is taken beforehand and each
        // reference is checked again just before its call.
        std::vector<Ref<Component>> components;
        for (const auto& component : _To.GetAllComponents())
            components.emplace_back(component.get());
        for (Ref<Component>& ref : components)
        {
            Component* component = ref.Get();
            if (component && component->HasAwoken() && component->IsActiveAndEnabled() && !_To.IsMarkedForDestroy())
                component->OnParticleCollision(_About);
        }
    };
    // This loop uses locals only, and Simulate ends after it, which matters because a handler may
    // remove this very system. Both objects are checked again before the second call, as the first
    // may have destroyed either.
    for (Ref<GameObject>& other : objects)
    {
        if (other && self)
            send(*other, *self);
        if (other && self)
            send(*self, *other);
    }
}

int ParticleSystem::GetCollisionEvents(const GameObject& _Other, std::vector<ParticleCollisionEvent>& _Events) const
{
    _Events.clear();
    // Collide keeps at most one entry per object, so assigning is enough. Without a match the list
    // stays empty and the count is 0.
    for (const Hit& hit : m_Hits)
        if (hit.object.Get() == &_Other)
            _Events = hit.events;
    return static_cast<int>(_Events.size());
}

std::vector<ParticleCollisionEvent> ParticleSystem::GetCollisionEvents(const GameObject& _Other) const
{
    std::vector<ParticleCollisionEvent> events;
    GetCollisionEvents(_Other, events);
    return events;
}

glm::vec4 ParticleSystem::GetColor(const Particle& _Particle) const
{
    return _Particle.startColor * glm::mix(m_ColorOverLifetimeStart, m_ColorOverLifetimeEnd, _Particle.GetAge01());
}

float ParticleSystem::GetSize(const Particle& _Particle) const
{
    // A start size of 2 with an over-lifetime pair of (1, 0) has shrunk to 0.5 at three quarters
    // of the particle's life.
    return _Particle.startSize * glm::mix(m_SizeOverLifetime.x, m_SizeOverLifetime.y, _Particle.GetAge01());
}

const Material* ParticleSystem::GetDrawMaterial() const
{
    // Systems without a material of their own share this one, so DrawAll finds equal pointers and
    // can join them in a draw.
    static GLCached<Material> s_Default(
        []
        {
            auto material = std::make_shared<Material>("Particles");
            material->SetTexture("_MainTex", Resources::GetTexture("particle"));
            return material;
        });
    const Material* material = m_Material ? m_Material.get() : s_Default.Get().get();
    return material && material->GetShader() ? material : nullptr;
}

void ParticleSystem::AppendQuads(const Camera& _Camera, Quads& _Quads) const
{
    const Transform& basis = m_Alignment == ParticleAlignment::LOCAL ? GetTransform() : _Camera.GetTransform();
    const glm::vec3 right = basis.Right();
    const glm::vec3 up = basis.Up();
    for (const Particle& particle : m_Particles)
    {
        const float half = 0.5f * GetSize(particle);
        const float c = std::cos(glm::radians(particle.rotation)), s = std::sin(glm::radians(particle.rotation));
        // Both axes turn by the same angle and stay square to each other: at 90 degrees axisX
        // points along up and axisY against right.
        const glm::vec3 axisX = (right * c + up * s) * half;
        const glm::vec3 axisY = (up * c - right * s) * half;
        // The buffers may already hold quads of other particles or systems, so indices count from
        // here. The second quad of a batch uses 4-5-6 and 4-6-7.
        const uint32_t first = static_cast<uint32_t>(_Quads.positions.size());
        _Quads.positions.insert(_Quads.positions.end(),
                                {particle.position - axisX - axisY, particle.position + axisX - axisY,
                                 particle.position + axisX + axisY, particle.position - axisX + axisY});
        _Quads.uv.insert(_Quads.uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
        const glm::vec4 color = GetColor(particle);
        _Quads.colors.insert(_Quads.colors.end(), {color, color, color, color});
        _Quads.indices.insert(_Quads.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

void ParticleSystem::DrawAll(const Camera& _Camera, const Scene& _Scene, const glm::mat4& _View,
                             const glm::mat4& _Projection)
{
    std::vector<std::pair<float, const ParticleSystem*>> systems;
    const glm::vec3 eye = _Camera.GetTransform().GetPosition();
    for (const ParticleSystem* system : _Scene.FindComponents<ParticleSystem>())
        if (system->IsEnabled() && !system->m_Particles.empty() &&
            _Camera.m_CullingMask.Contains(system->GetGameObject().GetLayer()))
            systems.emplace_back(glm::distance(eye, system->GetTransform().GetPosition()), system);
    // The distance is that of the emitter, not of single particles. Systems equally far away keep
    // the order the scene gave them.
    std::stable_sort(systems.begin(), systems.end(), [](const auto& _A, const auto& _B) { return _A.first > _B.first; });
    // Systems next to each other in that order that share a material are one draw: its quads
    // keep their order, so they blend as they would drawn one by one, and llvmpipe's main thread
    // checks the draw's state once.
    static GLCached<Mesh> s_Batch(
        []
        {
            auto mesh = std::make_shared<Mesh>();
            mesh->SetName("particles");
            return mesh;
        });
    for (size_t first = 0; first < systems.size();)
    {
        const Material* material = systems[first].second->GetDrawMaterial();
        size_t end = first + 1;
        // Only neighbours are joined. Materials A, A, B, A make three draws, since moving the last
        // A ahead of B would change how they blend.
        while (end < systems.size() && systems[end].second->GetDrawMaterial() == material)
            ++end;
        if (material)
        {
            Quads quads;
            size_t count = 0;
            for (size_t i = first; i < end; ++i)
                count += systems[i].second->m_Particles.size();
            quads.positions.reserve(count * 4);
            quads.uv.reserve(count * 4);
            quads.colors.reserve(count * 4);
            quads.indices.reserve(count * 6);
            for (size_t i = first; i < end; ++i)
                systems[i].second->AppendQuads(_Camera, quads);
            // One mesh serves every batch, so its contents hold only until the next one and each
            // must be drawn before the refill.
            Mesh& mesh = *s_Batch;
            mesh.SetVertices(std::move(quads.positions));
            mesh.SetUV(std::move(quads.uv));
            mesh.SetColors(std::move(quads.colors));
            mesh.SetTriangles(std::move(quads.indices));
            // The vertices are already in world space, hence the identity as model matrix.
            Graphics::DrawMesh(mesh, glm::mat4(1.0f), *material, 0, 0, _View, _Projection);
        }
        first = end;
    }
}
} // namespace engine
