#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace game_test
{
// The shipped scenes ("Launch", "Game" of assets/) loaded as the game loads them, on the GL
// test context, with the fixed clock, no pointer and a user data folder of the test's own. The
// screen is 1080x1920 unless a test's own SetUp sets another, and is that again afterwards.
class ShippedGameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void RunFrames(int _Count);
    const std::filesystem::path& DataFolder() const { return m_Folder->Path(); }

private:
    std::optional<engine_test::TempFolder> m_Folder;
};
} // namespace game_test
