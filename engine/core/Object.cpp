/*
 * Gives each object a rising id and a life token that outlives it in Refs.
 */
#include "engine/core/Object.h"

namespace engine
{
namespace
{
uint64_t s_NextInstanceId = 1;
}

Object::Object() : m_InstanceId(s_NextInstanceId++), m_Life(std::make_shared<LifeToken>()) {}

Object::~Object() { m_Life->alive = false; }
} // namespace engine
