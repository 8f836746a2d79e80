#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine
{
// Orders a canvas's draws into as few batches as its overlaps allow. Each item (an image's
// edges or inside, a text's glyphs on one atlas page, an image drawn on its own) names the batch
// it may join by a key and the convex pieces of screen its triangles lie in (a box, or the
// pieces an image was cut into). An item is drawn after every earlier item it overlaps, so what
// shows is what drawing them one by one in order would show: items that do not overlap can
// trade places, and items with one key drawn one after another join one draw. Items of one
// group (the edges and the inside of one image) never cover the same pixel, so they need no
// order among themselves.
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

    static constexpr size_t c_NoGroup = static_cast<size_t>(-1);

    void Clear();
    // Returns the item's index.
    size_t Add(int _Key, const Box& _Box);
    // An item of convex pieces: _Counts[i] corners (in order around it) for piece i, one piece
    // after another in _Points.
    size_t Add(int _Key, const std::vector<glm::vec2>& _Points, const std::vector<uint32_t>& _Counts, size_t _Group);
    size_t GetCount() const { return m_Items.size(); }
    // The batches in drawing order.
    std::vector<Batch> GetBatches() const;

private:
    struct Piece
    {
        Box bounds;
        size_t first;
        size_t count;
        // Its bounds are all of it.
        bool box;
    };
    struct Item
    {
        int key;
        // All of its pieces, and where they are in m_Pieces.
        Box bounds;
        size_t firstPiece;
        size_t pieceCount;
        size_t group;
        // Drawn after every lower layer; within one, items of different keys never overlap.
        int layer;
    };
    size_t AddItem(int _Key, const std::vector<glm::vec2>& _Points, const std::vector<uint32_t>& _Counts, size_t _Group,
                   bool _Box);
    bool Overlap(const Item& _A, const Item& _B) const;
    bool Overlap(const Piece& _A, const Piece& _B) const;

    std::vector<Item> m_Items;
    std::vector<Piece> m_Pieces;
    std::vector<glm::vec2> m_Points;
};
} // namespace engine
