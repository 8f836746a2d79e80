#pragma once

#include "engine/services/AnalyticsClient.h"

#include <string>
#include <vector>

namespace engine
{
// Keeps what the game asked of the analytics service, for tests. With a journal, every call is
// also appended to it ("analytics.Initialize", "analytics.START Level_1"), so tests can check the
// order of calls across services.
class RecordingAnalyticsClient : public AnalyticsClient
{
public:
    struct ProgressionEvent
    {
        ProgressionStatus status;
        std::string name;
        bool operator==(const ProgressionEvent&) const = default;
    };

    explicit RecordingAnalyticsClient(std::vector<std::string>* _Journal = nullptr) : m_Journal(_Journal) {}

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus _Status, const std::string& _Progression) override;

    int GetInitializeCount() const { return m_InitializeCount; }
    const std::vector<ProgressionEvent>& GetEvents() const { return m_Events; }

private:
    std::vector<std::string>* m_Journal;
    int m_InitializeCount = 0;
    std::vector<ProgressionEvent> m_Events;
};
} // namespace engine
