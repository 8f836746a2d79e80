#pragma once

#include "engine/services/ProgressionStatus.h"

#include <string>

namespace engine
{
// The analytics service as the game sees it: initialised once at launch, then progression events.
class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;

    virtual void Initialize() = 0;
    // One progression event: a status and a single progression name ("Level_3").
    virtual void AddProgressionEvent(ProgressionStatus _Status, const std::string& _Progression) = 0;
};
} // namespace engine
