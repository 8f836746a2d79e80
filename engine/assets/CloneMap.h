#pragma once

#include <unordered_map>

namespace engine
{
class Object;

// Originals to copies while a hierarchy is cloned, so references inside it follow the copy.
class CloneMap
{
public:
    void Add(const Object& _Original, Object& _Copy) { m_Map[&_Original] = &_Copy; }
    Object* Find(const Object* _Original) const
    {
        const auto it = m_Map.find(_Original);
        return it == m_Map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> m_Map;
};
} // namespace engine
