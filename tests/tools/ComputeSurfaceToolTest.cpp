/*
 * Runs the built command-line tool as its own process on small files and checks its exit status,
 * its output and what it left on disk. The fixture gives each test an empty folder; WriteFile
 * fills it, RunTool starts the tool there through the shell, and ReadFile fetches the results. For
 * a plane, the expected share is counted here by ChartShare from the engine's mesh, so the tool's
 * number is compared with a separate count.
 */
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMesh.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string and raises no failure here, so it is the
// comparison in the test that catches it.
std::string ReadFile(const fs::path& _Path)
{
    std::ifstream in(_Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& _Path, const std::string& _Text)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool can read it.
    std::ofstream(_Path, std::ios::binary) << _Text;
}

struct ToolRun
{
    // Stays apart from the exit codes 0, 1 and 2 that the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built tool (found through PA_BUILD_DIR) in _Dir.
ToolRun RunTool(const fs::path& _Dir, const std::string& _Args)
{
    const char* build = std::getenv("PA_BUILD_DIR");
    const fs::path tool = fs::path(build ? build : ".") / "paint-arena-tool";
    EXPECT_TRUE(fs::exists(tool)) << tool << " is not built";
    // The cd makes the file names in _Args, and the two output files, relative to the test's
    // folder.
    const std::string command = "cd '" + _Dir.string() + "' && SDL_VIDEODRIVER=offscreen '" + tool.string() + "' " +
                                _Args + " > out.txt 2> err.txt";
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be unpacked; an end
    // without a normal exit gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(_Dir / "out.txt");
    run.err = ReadFile(_Dir / "err.txt");
    return run;
}

// The share of a square texture's texel centres inside the rectangle that a mesh's second
// texture coordinates span (one axis-aligned chart).
float ChartShare(const engine::Mesh& _Mesh, int _Size)
{
    // Starts inside out so that the first coordinate sets both corners, which holds for
    // coordinates from 0 to 1. A mesh without second coordinates keeps lo above hi, so no texel
    // counts and the share is 0.
    glm::vec2 lo(1.0f);
    glm::vec2 hi(0.0f);
    for (const glm::vec2& uv : _Mesh.GetUV2())
    {
        lo = glm::min(lo, uv);
        hi = glm::max(hi, uv);
    }
    int inside = 0;
    for (int y = 0; y < _Size; ++y)
        for (int x = 0; x < _Size; ++x)
        {
            const glm::vec2 c((static_cast<float>(x) + 0.5f) / _Size, (static_cast<float>(y) + 0.5f) / _Size);
            // Each comparison chain adds 0 or 1. With 128 texels and a chart from 0.1 to 0.9, the
            // centres of columns 13 to 114 are inside: 102 of them, so the share is 102 * 102 /
            // 16384, about 0.635.
            inside += c.x > lo.x && c.x < hi.x && c.y > lo.y && c.y < hi.y;
        }
    return static_cast<float>(inside) / static_cast<float>(_Size * _Size);
}

// Gives every test an empty folder and removes it afterwards. The process id keeps test processes
// running at the same time apart.
class ComputeSurfaceToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("compute-surface-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; old files would spoil the
        // checks on missing and untouched ones.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};

TEST_F(ComputeSurfaceToolTest, FillsEveryPaintTargetAndLeavesBadFilesAlone)
{
    // A 4 x 4 plane (a collider under 4 units a side: 128 texels) with a box child, in a scene;
    // a template with one plane; a file that is not JSON; a file that does not exist.
    const std::string plane = R"({"type": "MeshFilter", "m_Mesh": {"primitive": "plane", "size": [4, 4]}})";
    const std::string renderer =
        R"({"type": "MeshRenderer", "m_Materials": [{"shader": "Velvik/PaintSurface", "color": "#808080"}]})";
    WriteFile(m_Dir / "Level.json", R"({"objects": [
  {"name": "Floor", "components": [)" + plane +
                                        ", " + renderer +
                                        R"(, {"type": "BoxCollider", "m_Size": [3.5, 0.1, 3.5]},
     {"type": "PaintTarget", "m_ColorableSurface": 0.5}],
   "children": [{"name": "Crate", "transform": {"position": [0, 1, 0]}, "components": [
     {"type": "MeshFilter", "m_Mesh": {"primitive": "box", "size": [1, 1, 1]}},
     {"type": "MeshRenderer", "m_Materials": [{"shader": "Velvik/PaintSurface"}]},
     {"type": "PaintTarget"}]}]},
  {"name": "Lamp", "components": [{"type": "MeshFilter", "m_Mesh": {"primitive": "box"}}]}
]})");
    WriteFile(m_Dir / "Pad.json",
              R"({"name": "Pad", "components": [)" + plane + ", " + renderer + R"(, {"type": "PaintTarget"}]})");
    // Cut off in the middle of an object, so the parser must fail, and kept in a variable to
    // compare the file with later.
    const std::string broken = "{\"objects\": [ {\"name\": \"Half\"";
    WriteFile(m_Dir / "Broken.json", broken);

    // The two bad files stand between the good ones, so the later check of Pad.json also proves
    // that a fault does not end the run.
    const ToolRun run = RunTool(m_Dir, "compute-surface Level.json Broken.json Missing.json Pad.json");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Broken.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Missing.json"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(m_Dir / "Broken.json"), broken);
    EXPECT_FALSE(fs::exists(m_Dir / "Missing.json"));
    // Floor and its child Crate count; Lamp has no PaintTarget.
    EXPECT_NE(run.out.find("Level.json: 2 paintable objects"), std::string::npos) << run.out;

    const std::shared_ptr<engine::Mesh> planeMesh = engine::ProceduralMesh::Plane({4.0f, 4.0f});
    const float expected = ChartShare(*planeMesh, 128);
    // A strict bound above the 0.5 written in the file: if the tool left the old value in place,
    // the comparison below would fail.
    ASSERT_GT(expected, 0.5f);
    const nlohmann::ordered_json level = nlohmann::ordered_json::parse(ReadFile(m_Dir / "Level.json"));
    const nlohmann::ordered_json& floor = level["objects"][0];
    // PaintTarget is the fourth component in the file, hence index 3.
    EXPECT_FLOAT_EQ(floor["components"][3]["m_ColorableSurface"].get<float>(), expected);
    // The rest of the file is as it was, keys in their order.
    EXPECT_EQ(floor["components"][1]["m_Materials"][0]["color"], "#808080");
    // This needs ordered_json: plain nlohmann::json sorts its keys and would put "children" first.
    EXPECT_EQ(floor.begin().key(), "name");
    const float crate = floor["children"][0]["components"][2]["m_ColorableSurface"].get<float>();
    // Only loose bounds, as ChartShare handles a single rectangle. The Crate entry had no
    // m_ColorableSurface, so this also shows that the key is added.
    EXPECT_GT(crate, 0.1f);
    EXPECT_LT(crate, 1.0f);
    EXPECT_FALSE(level["objects"][1]["components"][0].contains("m_ColorableSurface"));
    const nlohmann::json pad = nlohmann::json::parse(ReadFile(m_Dir / "Pad.json"));
    EXPECT_FLOAT_EQ(pad["components"][2]["m_ColorableSurface"].get<float>(), expected);

    // Running again changes nothing.
    const std::string written = ReadFile(m_Dir / "Level.json");
    // The second run starts from the tool's own output, so both the measured number and the text
    // layout must come out the same.
    EXPECT_EQ(RunTool(m_Dir, "compute-surface Level.json").status, 0);
    EXPECT_EQ(ReadFile(m_Dir / "Level.json"), written);
}

TEST_F(ComputeSurfaceToolTest, AFileThatCannotBeBuiltIsReportedWithItsFault)
{
    // Valid JSON with an unknown component type, so the fault arises in building the object, after
    // parsing has passed.
    const std::string text = R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})";
    WriteFile(m_Dir / "Bad.json", text);
    const ToolRun run = RunTool(m_Dir, "compute-surface Bad.json");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Bad.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("NoSuchThing"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(m_Dir / "Bad.json"), text);
    // No file named is a usage fault, with status 2 instead of the 1 for a file that failed.
    EXPECT_EQ(RunTool(m_Dir, "compute-surface").status, 2);
}
TEST_F(ComputeSurfaceToolTest, TemplatesThatInstanceThemselvesGiveTheGamesErrorLine)
{
    // Self closes the loop in one step, A in two by way of B.
    fs::create_directories(m_Dir / "templates");
    WriteFile(m_Dir / "templates/Self.json", R"({"name": "Self", "children": [{"template": "templates/Self.json"}]})");
    WriteFile(m_Dir / "templates/A.json", R"({"name": "A", "children": [{"template": "templates/B.json"}]})");
    WriteFile(m_Dir / "templates/B.json", R"({"name": "B", "children": [{"template": "templates/A.json"}]})");
    // RunTool has changed into the test's folder, so "." makes that the asset folder and the
    // template paths resolve under it.
    const ToolRun run = RunTool(m_Dir, "compute-surface --assets . templates/Self.json templates/A.json");
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    // One line for each file and nothing else on the error stream; the assert also guards the two
    // indexes below.
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_NE(lines[0].find("template templates/Self.json instances itself through templates/Self.json"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("template templates/A.json instances itself through templates/B.json"), std::string::npos)
        << lines[1];
}
} // namespace
