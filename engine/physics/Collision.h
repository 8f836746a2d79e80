#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine
{
class Collider;
class GameObject;
class Rigidbody;

// One point of a contact, seen from the object receiving the message: the normal points from the
// other collider toward this one.
struct ContactPoint
{
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    // Negative while the two shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact between two colliders, handed to OnCollisionEnter / OnCollisionStay of the objects of
// both. Pointers are valid during the message only.
struct Collision
{
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    // Velocity of the other body relative to this one.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};
} // namespace engine
