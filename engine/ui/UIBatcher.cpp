#include "engine/ui/UIBatcher.h"

#include <algorithm>
#include <map>
#include <utility>

namespace engine
{
namespace
{
// Boxes that only touch count as overlapping: a pixel centre on the shared side is safe either way.
bool Overlap(const UIBatcher::Box& _A, const UIBatcher::Box& _B)
{
    return _A.min.x <= _B.max.x && _B.min.x <= _A.max.x && _A.min.y <= _B.max.y && _B.min.y <= _A.max.y;
}
} // namespace

size_t UIBatcher::Add(int _Key, const Box& _Box)
{
    // Above every earlier item it overlaps: in the same layer as one of its own batch (whose
    // draw keeps the order of its items), in the next one above one of another.
    int layer = 0;
    for (const Item& item : m_Items)
        if (Overlap(item.box, _Box))
            layer = std::max(layer, item.key == _Key ? item.layer : item.layer + 1);
    m_Items.push_back({_Key, _Box, layer});
    return m_Items.size() - 1;
}

std::vector<UIBatcher::Batch> UIBatcher::GetBatches() const
{
    std::vector<Batch> batches;
    std::vector<int> layers;
    std::map<std::pair<int, int>, size_t> found;
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        const Item& item = m_Items[i];
        const auto [at, added] = found.try_emplace({item.layer, item.key}, batches.size());
        if (added)
        {
            batches.push_back({item.key, {}});
            layers.push_back(item.layer);
        }
        batches[at->second].items.push_back(i);
    }
    // By layer; within a layer nothing of one batch overlaps another, so any order will do.
    std::vector<size_t> order(batches.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t _A, size_t _B) { return layers[_A] < layers[_B]; });
    std::vector<Batch> sorted;
    sorted.reserve(batches.size());
    for (size_t i : order)
        sorted.push_back(std::move(batches[i]));
    return sorted;
}
} // namespace engine
