#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine
{
// Plays a sound by name where its object is, from a scene or template file:
//   {"type": "AudioSource", "m_Clip": "Splat", "m_Volume": 0.8, "m_PitchRange": [0.9, 1.15]}
// With m_PlayOnEnable it plays each time its object becomes active, at the start or update step
// that follows: an object switched on and off again within one step (a pooled effect being made)
// stays silent, and one that destroys itself in its first update (an explosion) is still heard.
class AudioSource : public Component
{
public:
    static void DeclareFields(Fields<AudioSource>& _F);

    std::string m_Clip;
    float m_Volume = 1.0f;
    // Each play takes a pitch at random in this range (1 = as made).
    glm::vec2 m_PitchRange{1.0f, 1.0f};
    bool m_PlayOnEnable = true;
    // Quieter the farther it is from the listener (the main camera); off for interface sounds.
    bool m_Spatial = true;

    // Plays now; false when nothing is heard (see Audio::Play).
    bool Play();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool m_PlayPending = false;
};
} // namespace engine
