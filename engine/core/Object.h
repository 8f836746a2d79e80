#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine
{
// Shared by an object and every Ref to it; cleared when the object is really destroyed.
struct LifeToken
{
    bool alive = true;
};

// Base of scene objects and components: a name, an id, and the life token that Refs watch.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    uint64_t GetInstanceId() const { return m_InstanceId; }
    const std::shared_ptr<LifeToken>& GetLifeToken() const { return m_Life; }

protected:
    std::string m_Name;

private:
    uint64_t m_InstanceId;
    std::shared_ptr<LifeToken> m_Life;
};
} // namespace engine
