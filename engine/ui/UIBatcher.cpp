#include "engine/ui/UIBatcher.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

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

// Whether a side of the convex polygon _A has all of _B strictly beyond it.
bool Separates(const glm::vec2* _A, size_t _CountA, const glm::vec2* _B, size_t _CountB)
{
    for (size_t i = 0; i < _CountA; ++i)
    {
        const glm::vec2 side = _A[(i + 1) % _CountA] - _A[i];
        const glm::vec2 normal(side.y, -side.x);
        float minA = glm::dot(normal, _A[0]), maxA = minA;
        for (size_t j = 1; j < _CountA; ++j)
        {
            const float at = glm::dot(normal, _A[j]);
            minA = std::min(minA, at);
            maxA = std::max(maxA, at);
        }
        float minB = glm::dot(normal, _B[0]), maxB = minB;
        for (size_t j = 1; j < _CountB; ++j)
        {
            const float at = glm::dot(normal, _B[j]);
            minB = std::min(minB, at);
            maxB = std::max(maxB, at);
        }
        if (normal != glm::vec2(0.0f) && (maxB < minA || maxA < minB))
            return true;
    }
    return false;
}
} // namespace

void UIBatcher::Clear()
{
    m_Items.clear();
    m_Pieces.clear();
    m_Points.clear();
}

bool UIBatcher::Overlap(const Piece& _A, const Piece& _B) const
{
    // Two convex pieces are apart when a side of one has the other wholly beyond it.
    if (!engine::Overlap(_A.bounds, _B.bounds))
        return false;
    if (_A.box && _B.box)
        return true;
    const glm::vec2* a = m_Points.data() + _A.first;
    const glm::vec2* b = m_Points.data() + _B.first;
    return !Separates(a, _A.count, b, _B.count) && !Separates(b, _B.count, a, _A.count);
}

bool UIBatcher::Overlap(const Item& _A, const Item& _B) const
{
    if (!engine::Overlap(_A.bounds, _B.bounds))
        return false;
    for (size_t a = _A.firstPiece; a < _A.firstPiece + _A.pieceCount; ++a)
        for (size_t b = _B.firstPiece; b < _B.firstPiece + _B.pieceCount; ++b)
            if (Overlap(m_Pieces[a], m_Pieces[b]))
                return true;
    return false;
}

size_t UIBatcher::Add(int _Key, const Box& _Box)
{
    return AddItem(_Key, {_Box.min, {_Box.max.x, _Box.min.y}, _Box.max, {_Box.min.x, _Box.max.y}}, {4}, c_NoGroup,
                   true);
}

size_t UIBatcher::Add(int _Key, const std::vector<glm::vec2>& _Points, const std::vector<uint32_t>& _Counts,
                      size_t _Group)
{
    return AddItem(_Key, _Points, _Counts, _Group, false);
}

size_t UIBatcher::AddItem(int _Key, const std::vector<glm::vec2>& _Points, const std::vector<uint32_t>& _Counts,
                          size_t _Group, bool _Box)
{
    Item added{_Key, {_Points.front(), _Points.front()}, m_Pieces.size(), _Counts.size(), _Group, 0};
    size_t first = 0;
    for (const uint32_t count : _Counts)
    {
        Piece piece{{_Points[first], _Points[first]}, m_Points.size(), count, _Box};
        for (size_t i = first; i < first + count; ++i)
        {
            piece.bounds.min = glm::min(piece.bounds.min, _Points[i]);
            piece.bounds.max = glm::max(piece.bounds.max, _Points[i]);
            m_Points.push_back(_Points[i]);
        }
        added.bounds.min = glm::min(added.bounds.min, piece.bounds.min);
        added.bounds.max = glm::max(added.bounds.max, piece.bounds.max);
        m_Pieces.push_back(piece);
        first += count;
    }
    // Above every earlier item it overlaps: in the same layer as one of its own batch (whose
    // draw keeps the order of its items), in the next one above one of another.
    for (const Item& item : m_Items)
        if ((_Group == c_NoGroup || item.group != _Group) && Overlap(item, added))
            added.layer = std::max(added.layer, item.key == _Key ? item.layer : item.layer + 1);
    m_Items.push_back(added);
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
