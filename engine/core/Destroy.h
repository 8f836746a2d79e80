#pragma once

namespace engine
{
class GameObject;
class Component;

// Marks an object (with its children) or a component for destruction at the end of the frame, or
// at the end of the first frame at least _Delay seconds of game time from now.
void Destroy(GameObject* _Object, float _Delay = 0.0f);
void Destroy(Component* _Component, float _Delay = 0.0f);
} // namespace engine
