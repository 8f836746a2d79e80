/*
 * Checks that the command-line parser takes a scene name both as a separate argument and after an
 * equals sign, and refuses paths and an empty name with an error that names the flag.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SceneFlagTest, NamesASceneFileAndRefusesPaths)
{
    app::Options options;
    std::string error;
    ASSERT_TRUE(app::CommandLine::Parse({"--scene", "PaintDemo"}, options, error)) << error;
    EXPECT_EQ(options.scene, "PaintDemo");
    ASSERT_TRUE(app::CommandLine::Parse({"--scene=Game"}, options, error)) << error;
    EXPECT_EQ(options.scene, "Game");
    for (const char* bad : {"../secrets", "scenes/Game", ""})
    {
        EXPECT_FALSE(app::CommandLine::Parse({std::string("--scene=") + bad}, options, error)) << bad;
        EXPECT_NE(error.find("--scene"), std::string::npos) << error;
    }
    // As the last argument the flag has no value to take, so parsing must fail.
    EXPECT_FALSE(app::CommandLine::Parse({"--scene"}, options, error));
    EXPECT_NE(app::CommandLine::Usage().find("--scene NAME"), std::string::npos);
}
