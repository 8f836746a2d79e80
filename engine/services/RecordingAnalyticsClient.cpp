/*
 * Stores each analytics call in memory and, given a journal, adds it there as text; the journal is
 * borrowed and must outlive this client.
 */
#include "engine/services/RecordingAnalyticsClient.h"

namespace engine
{
void RecordingAnalyticsClient::Initialize()
{
    ++m_InitializeCount;
    if (m_Journal)
        m_Journal->push_back("analytics.Initialize");
}

void RecordingAnalyticsClient::AddProgressionEvent(ProgressionStatus _Status, const std::string& _Progression)
{
    m_Events.push_back({_Status, _Progression});
    if (m_Journal)
        m_Journal->push_back(std::string("analytics.") + ProgressionStatusName(_Status) + " " + _Progression);
}
} // namespace engine
