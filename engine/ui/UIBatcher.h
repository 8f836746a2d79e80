#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace engine
{
// Orders a canvas's draws into as few batches as its overlaps allow. Each item (an image's
// shape, a text's glyphs on one atlas page, an image drawn on its own) names the batch it may
// join by a key and the screen box its triangles lie in. An item is drawn after every earlier
// item it overlaps, so what shows is what drawing them one by one in order would show: items
// that do not overlap can trade places, and items with one key drawn one after another join
// one draw.
class UIBatcher
{
public:
    struct Box
    {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };
    struct Batch
    {
        int key = 0;
        // Indices of the items, in the order they were added.
        std::vector<size_t> items;
    };

    void Clear() { m_Items.clear(); }
    // Returns the item's index.
    size_t Add(int _Key, const Box& _Box);
    size_t GetCount() const { return m_Items.size(); }
    // The batches in drawing order.
    std::vector<Batch> GetBatches() const;

private:
    struct Item
    {
        int key;
        Box box;
        // Drawn after every lower layer; within one, items of different keys never overlap.
        int layer;
    };
    std::vector<Item> m_Items;
};
} // namespace engine
