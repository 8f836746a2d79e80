#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleCollisionEvent.h"
#include "engine/render/RenderFieldTraits.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <random>
#include <vector>

namespace engine
{
class Camera;
class Material;
class Mesh;
class Scene;

// A number of particles emitted at once, _time seconds into each cycle.
struct ParticleBurst
{
    float time = 0.0f;
    int count = 10;
};

// In files: {"time": 0.0, "count": 20}.
template <>
struct FieldTraits<ParticleBurst> : PlainCopy<ParticleBurst>
{
    static bool Read(const nlohmann::json& _J, ParticleBurst& _V, LoadContext& _Ctx);
};

enum class ParticleShape
{
    // From a point or the surface of a sphere of m_ShapeRadius, outwards in every direction.
    SPHERE = 0,
    // The half of SPHERE on the forward (+z) side.
    HEMISPHERE = 1,
    // From a disc of m_ShapeRadius across the forward axis, within m_ConeAngle of it.
    CONE = 2
};

enum class ParticleAlignment
{
    // Quads face the camera.
    VIEW = 0,
    // Quads lie in the emitter's own xy plane, facing along its forward axis: rings on the ground.
    LOCAL = 1
};

// CPU particles in world space, drawn as camera-facing quads after the opaque scene (alpha
// blended, shader "Particles" with a soft round dot unless m_Material says otherwise). The
// system advances in its Update by the frame time. With m_Collision, each particle's move is
// a ray cast against the physics world (m_CollidesWith): at a hit it stops on the surface,
// bounces by m_Bounce and loses m_LifetimeLoss of its lifetime; after the step every object hit
// gets OnParticleCollision(emitter object) and the emitter's object gets
// OnParticleCollision(object hit) once per object, and GetCollisionEvents tells where.
// Ranges are [min, max] pairs drawn uniformly per particle.
class ParticleSystem : public Component
{
public:
    struct Particle
    {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 startColor{1.0f};
        float startSize = 1.0f;
        // Degrees about the view axis.
        float rotation = 0.0f;
        float lifetime = 1.0f;
        float remaining = 1.0f;

        // 0 at birth, 1 at death.
        float GetAge01() const { return lifetime > 0.0f ? 1.0f - remaining / lifetime : 1.0f; }
    };

    static void DeclareFields(Fields<ParticleSystem>& _F);

    ParticleSystem();
    ~ParticleSystem() override;

    // One cycle, seconds.
    float m_Duration = 5.0f;
    bool m_Looping = true;
    bool m_PlayOnAwake = true;
    int m_MaxParticles = 1000;
    glm::vec2 m_StartLifetime{5.0f, 5.0f};
    glm::vec2 m_StartSpeed{5.0f, 5.0f};
    glm::vec2 m_StartSize{1.0f, 1.0f};
    glm::vec2 m_StartRotation{0.0f, 0.0f};
    glm::vec4 m_StartColor{1.0f};
    // Times the physics gravity.
    float m_GravityModifier = 0.0f;
    // Particles a second while playing.
    float m_RateOverTime = 10.0f;
    std::vector<ParticleBurst> m_Bursts;
    ParticleShape m_Shape = ParticleShape::CONE;
    float m_ShapeRadius = 0.0f;
    float m_ConeAngle = 25.0f;
    // Multiply the start colour and size from birth (first) to death (second).
    glm::vec4 m_ColorOverLifetimeStart{1.0f};
    glm::vec4 m_ColorOverLifetimeEnd{1.0f};
    glm::vec2 m_SizeOverLifetime{1.0f, 1.0f};
    bool m_Collision = false;
    LayerMask m_CollidesWith;
    // Share of the speed kept along the reflected direction; 0 stops the particle on the surface.
    float m_Bounce = 0.0f;
    // Share of its whole lifetime a particle loses at each hit; 1 kills it.
    float m_LifetimeLoss = 1.0f;
    bool m_SendCollisionMessages = true;
    // 0: seeded from the creation order.
    uint32_t m_RandomSeed = 0;
    std::shared_ptr<Material> m_Material;
    ParticleAlignment m_Alignment = ParticleAlignment::VIEW;

    void Play();
    // Stops emitting; with _Clear the living particles go too.
    void Stop(bool _Clear = false);
    void Clear();
    bool IsPlaying() const { return m_Playing; }
    // Playing or with particles left.
    bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
    // Emits now, whether playing or not.
    void Emit(int _Count);
    // Advances by _Seconds: ages and moves the particles, collides them, emits.
    void Simulate(float _Seconds);
    // Seconds into the current cycle.
    float GetTime() const { return m_Time; }

    size_t GetParticleCount() const { return m_Particles.size(); }
    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    glm::vec4 GetColor(const Particle& _Particle) const;
    float GetSize(const Particle& _Particle) const;

    // The impacts on that object in the last step: fills _Events (cleared first), returns the count.
    int GetCollisionEvents(const GameObject& _Other, std::vector<ParticleCollisionEvent>& _Events) const;
    std::vector<ParticleCollisionEvent> GetCollisionEvents(const GameObject& _Other) const;

    void Awake() override;
    void Update() override;

    // Draws every active, enabled system of the scene whose layer the camera sees, far to near.
    static void DrawAll(const Camera& _Camera, const Scene& _Scene, const glm::mat4& _View,
                        const glm::mat4& _Projection);

private:
    struct Hit
    {
        Ref<GameObject> object;
        std::vector<ParticleCollisionEvent> events;
    };

    void EmitOne();
    glm::vec3 GetGravity() const;
    float RandomIn(const glm::vec2& _Range);
    void Collide(Particle& _Particle, const glm::vec3& _From, float _Seconds);
    void SendCollisionMessages();
    struct Quads
    {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uv;
        std::vector<glm::vec4> colors;
        std::vector<uint32_t> indices;
    };
    // The material it is drawn with; null when there is none to draw with.
    const Material* GetDrawMaterial() const;
    // Its particles as quads facing the camera (or lying in the system's own axes, LOCAL).
    void AppendQuads(const Camera& _Camera, Quads& _Quads) const;

    std::vector<Particle> m_Particles;
    std::vector<Hit> m_Hits;
    std::mt19937 m_Random;
    bool m_Seeded = false;
    bool m_Playing = false;
    float m_Time = 0.0f;
    float m_EmitDebt = 0.0f;
};
} // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleShape, {"SPHERE", engine::ParticleShape::SPHERE},
                  {"HEMISPHERE", engine::ParticleShape::HEMISPHERE}, {"CONE", engine::ParticleShape::CONE})
ENGINE_ENUM_NAMES(engine::ParticleAlignment, {"VIEW", engine::ParticleAlignment::VIEW},
                  {"LOCAL", engine::ParticleAlignment::LOCAL})
