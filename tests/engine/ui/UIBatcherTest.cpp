#include "engine/ui/UIBatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Entry
{
    int key;
    engine::UIBatcher::Box box;
};

// The batches as keys and item lists, "key:items" joined by spaces.
std::string Order(const std::vector<Entry>& _Entries)
{
    engine::UIBatcher batcher;
    for (const Entry& entry : _Entries)
        batcher.Add(entry.key, entry.box);
    std::string out;
    for (const engine::UIBatcher::Batch& batch : batcher.GetBatches())
    {
        out += (out.empty() ? "" : " ") + std::to_string(batch.key) + ":";
        for (size_t i = 0; i < batch.items.size(); ++i)
            out += (i ? "," : "") + std::to_string(batch.items[i]);
    }
    return out;
}

const engine::UIBatcher::Box c_Left{{0, 0}, {10, 10}};
const engine::UIBatcher::Box c_Right{{20, 0}, {30, 10}};
const engine::UIBatcher::Box c_Across{{5, 0}, {25, 10}};
// Shares only the side x = 10 with c_Left.
const engine::UIBatcher::Box c_Touching{{10, 0}, {15, 10}};
} // namespace

TEST(UIBatcherTest, ItemsJoinTheirBatchUnlessSomethingOfAnotherIsDrawnOverThemBetween)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        const char* batches;
    };
    const Case cases[] = {
        {"apart: one draw per key, whatever the order",
         {{0, c_Left}, {1, c_Left}, {0, c_Right}, {1, c_Right}},
         "0:0,2 1:1,3"},
        {"a text over an image and an image over the text: three draws in order",
         {{0, c_Left}, {1, c_Left}, {0, c_Left}},
         "0:0 1:1 0:2"},
        {"the later image clear of the text joins the first draw",
         {{0, c_Left}, {1, c_Left}, {0, c_Right}},
         "0:0,2 1:1"},
        {"over an item that is over another: a layer above both",
         {{0, c_Left}, {1, c_Across}, {0, c_Right}, {2, c_Right}},
         "0:0 1:1 0:2 2:3"},
        {"one key only: one draw in the order added", {{0, c_Left}, {0, c_Left}, {0, c_Across}}, "0:0,1,2"},
        {"touching boxes count as overlapping", {{0, c_Left}, {1, c_Touching}, {0, c_Touching}}, "0:0 1:1 0:2"},
        {"items of their own never join", {{-1, c_Left}, {-2, c_Right}, {0, c_Left}}, "-1:0 -2:1 0:2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Order(c.entries), c.batches) << c.what;
}

namespace
{
std::string Batches(const engine::UIBatcher& _Batcher)
{
    std::string out;
    for (const engine::UIBatcher::Batch& batch : _Batcher.GetBatches())
    {
        out += (out.empty() ? "" : " ") + std::to_string(batch.key) + ":";
        for (size_t i = 0; i < batch.items.size(); ++i)
            out += (i ? "," : "") + std::to_string(batch.items[i]);
    }
    return out;
}
} // namespace

// Items made of convex pieces overlap only where their pieces do, and the pieces of one image
// (one group) need no order among themselves.
TEST(UIBatcherTest, PiecesAndGroupsOrderOnlyWhatCoversTheSamePixels)
{
    using engine::UIBatcher;
    {
        // Two triangles on either side of the diagonal of one square: their boxes overlap.
        UIBatcher batcher;
        batcher.Add(1, {{10, 10}, {10, 0}, {0, 10}}, {3}, UIBatcher::c_NoGroup);
        batcher.Add(0, {{0, 0}, {9, 0}, {0, 9}}, {3}, UIBatcher::c_NoGroup);
        // Over the first triangle only: above it, so not in the second's draw.
        batcher.Add(0, UIBatcher::Box{{8, 8}, {9, 9}});
        EXPECT_EQ(Batches(batcher), "1:0 0:1 0:2");
    }
    {
        // Pieces touching along a side count as overlapping.
        UIBatcher batcher;
        batcher.Add(1, {{10, 10}, {10, 0}, {0, 10}}, {3}, UIBatcher::c_NoGroup);
        batcher.Add(0, {{0, 0}, {10, 0}, {0, 10}}, {3}, UIBatcher::c_NoGroup);
        batcher.Add(0, UIBatcher::Box{{8, 8}, {9, 9}});
        EXPECT_EQ(Batches(batcher), "1:0 0:1,2");
    }
    {
        // An item of two pieces overlaps what either overlaps, and nothing between them.
        UIBatcher batcher;
        batcher.Add(1, {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {20, 0}, {25, 0}, {25, 5}, {20, 5}}, {4, 4},
                    UIBatcher::c_NoGroup);
        batcher.Add(0, UIBatcher::Box{{10, 0}, {15, 5}});
        batcher.Add(0, UIBatcher::Box{{22, 2}, {30, 3}});
        EXPECT_EQ(Batches(batcher), "1:0 0:1 0:2");
    }
    for (const bool grouped : {true, false})
    {
        // An image's inside and its edges overlap as boxes; grouped, the edges need not wait for
        // the inside, and an item over the inside alone then has a layer of its own.
        UIBatcher batcher;
        const size_t group = grouped ? 7 : UIBatcher::c_NoGroup;
        batcher.Add(1, {{0, 0}, {30, 0}, {30, 10}, {0, 10}}, {4}, group);
        batcher.Add(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {4}, group);
        batcher.Add(0, UIBatcher::Box{{20, 0}, {30, 10}});
        EXPECT_EQ(Batches(batcher), grouped ? "1:0 0:1 0:2" : "1:0 0:1,2") << grouped;
    }
}
