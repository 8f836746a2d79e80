/*
 * Checks that a default test scene loads and gets through three frames.
 */
#include "TestScene.h"

#include <gtest/gtest.h>

TEST(SceneSmoke, EmptySceneLoads)
{
    engine_test::TestScene scene;
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(3);
}
