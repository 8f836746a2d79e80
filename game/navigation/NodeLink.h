#pragma once

#include "engine/core/Ref.h"

namespace Quorvex
{
class Link;

// How a node reaches one of its neighbours: along which link, and in which direction.
struct NodeLink
{
    engine::Ref<Link> m_Link;
    // True when run from the link's m_FromNode to its m_ToNode.
    bool m_Forward = true;
};
} // namespace Quorvex
