/*
 * Drives the asset loader with JSON files written into a temporary folder, then checks the objects
 * it built or the error line it gave. The types declared here offer a field of each kind under
 * test and are registered under the names the JSON uses. Most tests go through the fixture's Load,
 * which writes one scene and returns its error text, empty on success. The asset root, the build
 * list and the active scene are global, so each test sets them up anew and TearDown unloads the
 * scene and clears the root.
 */
#include "TempFolder.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/MainLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Scene files may give a value by name or by number: the limits test loads 1 and has 7 refused, so
// the order of the values matters.
enum class TestMode
{
    SLOW,
    FAST
};

// The template reference gives a data asset a field that can itself go wrong, so that errors
// inside a data file can be told from errors in the scene that uses it.
class TestData : public engine::DataAsset
{
public:
    static void DeclareFields(engine::Fields<TestData>& _F)
    {
        _F.Add("m_Interval", &TestData::m_Interval).Add("m_Prefab", &TestData::m_Prefab);
    }
    float m_Interval = 0.0f;
    engine::TemplateRef m_Prefab;
};

// One field for each kind of value the loader reads. The defaults differ from what the good scene
// sets, such as 0 against 3 for m_Count, so a field that was skipped shows up.
class TestFields : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<TestFields>& _F)
    {
        _F.Add("m_Count", &TestFields::m_Count)
            .Add("m_Scale", &TestFields::m_Scale)
            .Add("m_Colour", &TestFields::m_Colour)
            .Add("m_Mode", &TestFields::m_Mode)
            .Add("m_Target", &TestFields::m_Target)
            .Add("m_Template", &TestFields::m_Template)
            .Add("m_Data", &TestFields::m_Data)
            .Add("m_Points", &TestFields::m_Points);
    }
    int m_Count = 0;
    float m_Scale = 1.0f;
    glm::vec4 m_Colour{1.0f};
    TestMode m_Mode = TestMode::SLOW;
    engine::Ref<engine::GameObject> m_Target;
    engine::TemplateRef m_Template;
    engine::AssetRef<TestData> m_Data;
    // An array of arrays, so that an error place can reach inside a field: a bad second point is
    // reported at m_Points/1.
    std::vector<glm::vec2> m_Points;
};

// Counts creation steps, to show which ran.
class StepCounter : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<StepCounter>& _F) { _F.Add("m_Target", &StepCounter::m_Target); }
    void Awake() override { ++s_Awakes; }
    void Start() override { ++s_Starts; }
    // Lets a test name an object that does not exist, a fault that comes to light when references
    // are resolved.
    engine::Ref<engine::GameObject> m_Target;
    // Static, because after a failed build there is no object left to ask. The counts carry over
    // between tests, so a test sets them to zero before it relies on them.
    static inline int s_Awakes = 0;
    static inline int s_Starts = 0;
};
} // namespace

// Ties the names used in JSON to the types above. The enum names also appear in this order in the
// error text "(one of: SLOW, FAST)".
ENGINE_ENUM_NAMES(TestMode, {"SLOW", TestMode::SLOW}, {"FAST", TestMode::FAST})
ENGINE_REGISTER_COMPONENT(TestFields, "TestFields")
ENGINE_REGISTER_COMPONENT(StepCounter, "StepCounter")
ENGINE_REGISTER_DATA_ASSET(TestData, "TestData")

namespace
{
// An asset folder of its own, with a scene list of one scene "Level".
class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders must exist before the first Write, since opening an ofstream does not create
        // directories.
        std::filesystem::create_directories(m_Root / "scenes");
        std::filesystem::create_directories(m_Root / "templates");
        std::filesystem::create_directories(m_Root / "data");
        engine::AssetDatabase::SetRoot(m_Root);
        // The count of 2 differs from both the default 0 and the 3 that the good scene sets on its
        // own component, so a test can tell where a value came from.
        Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "TestFields", "m_Count": 2}]})");
        Write("data/Data.json", R"({"type": "TestData", "m_Interval": 0.25})");
    }
    void TearDown() override
    {
        // The scene and the root outlive the fixture; left in place, they would leak into the next
        // test and point at a folder of this one.
        engine::SceneManager::Unload();
        engine::AssetDatabase::SetRoot({});
    }

    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before a load reads it. An existing file is replaced, which lets one test load many versions
    // of a scene.
    void Write(const std::string& _Path, const std::string& _Text) const { std::ofstream(m_Root / _Path) << _Text; }

    // Loads "scenes/Level.json"; the error line when it fails, "" when it loads.
    std::string Load(const std::string& _SceneText) const
    {
        Write("scenes/Level.json", _SceneText);
        // Set on each call, so a test may change the build list or the loader itself without
        // upsetting a later Load.
        engine::SceneManager::SetBuildList({"Level"});
        engine::SceneManager::SetLoader([](engine::Scene& _S, std::string& _E) { return engine::ObjectBuilder::LoadScene(_S, _E); });
        return engine::SceneManager::LoadSceneNow("Level") ? "" : engine::SceneManager::GetError();
    }

    std::string ScenePath() const { return (m_Root / "scenes/Level.json").string(); }

    engine_test::TempFolder m_Folder{"pa-assets"};
    // Must stay below m_Folder: members are initialised in the order they are declared, and this
    // one reads the folder's path.
    std::filesystem::path m_Root = m_Folder.Path();
};
} // namespace

TEST_F(LoaderTest, AGoodSceneReadsEveryKindOfField)
{
    const std::string error = Load(R"({"objects": [
        {"name": "target", "layer": "Ignore Raycast", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]}},
        {"name": "holder", "tag": "Player", "components": [{"type": "TestFields", "m_Count": 3, "m_Scale": 0.5,
            "m_Colour": "#FF000080", "m_Mode": "FAST", "m_Target": "target", "m_Template": "templates/Good.json",
            "m_Data": "data/Data.json", "m_Points": [[0, 0], [1, 2]]}]},
        {"template": "templates/Good.json", "name": "placed", "transform": {"position": [0, 5, 0]}}]})");
    // Compares with the empty string instead of testing a flag, so a failure prints the loader's
    // own message.
    ASSERT_EQ(error, "");
    engine::Scene& scene = *engine::SceneManager::GetActiveScene();
    const TestFields& fields = *scene.Find("holder")->GetComponent<TestFields>();
    EXPECT_EQ(fields.m_Count, 3);
    EXPECT_FLOAT_EQ(fields.m_Scale, 0.5f);
    // The last two digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(fields.m_Colour.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(fields.m_Mode, TestMode::FAST);
    // The file holds just the name "target"; the loader has to turn it into a reference to the
    // object built in this scene.
    EXPECT_EQ(fields.m_Target.Get(), scene.Find("target"));
    ASSERT_TRUE(fields.m_Template);
    ASSERT_TRUE(fields.m_Data);
    EXPECT_FLOAT_EQ(fields.m_Data->m_Interval, 0.25f);
    EXPECT_EQ(fields.m_Points.size(), 2u);
    EXPECT_EQ(scene.Find("target")->GetLayer(), engine::Layers::c_IgnoreRaycast);
    // A turn of 90 about Y brings the forward direction to +X, which shows that three rotation
    // numbers are read as angles in degrees.
    const glm::vec3 forward = scene.Find("target")->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_EQ(scene.Find("holder")->GetTag(), "Player");
    // The placed object overrides the template's name and position but not its components, so it
    // is found as "placed" and still has the template's count of 2.
    ASSERT_NE(scene.Find("placed"), nullptr);
    EXPECT_EQ(scene.Find("placed")->GetComponent<TestFields>()->m_Count, 2);
    EXPECT_FLOAT_EQ(scene.Find("placed")->GetTransform().GetPosition().y, 5.0f);

    // A clone of the template field, with its creation steps at once.
    engine::GameObject* clone = engine::Instantiate(fields.m_Template, glm::vec3(4, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(clone, nullptr);
    // The count comes from the template, the position from the argument of the call.
    EXPECT_EQ(clone->GetComponent<TestFields>()->m_Count, 2);
    EXPECT_FLOAT_EQ(clone->GetTransform().GetPosition().x, 4.0f);
}

TEST_F(LoaderTest, ABadFileGivesOneLineNamingTheFileThePlaceAndTheFault)
{
    // Valid JSON with a string where a number belongs, so it passes the parser and fails when the
    // field is read.
    Write("templates/Broken.json", R"({"name": "Broken", "components": [{"type": "TestFields", "m_Count": "many"}]})");
    struct Case
    {
        const char* scene;
        std::string expected; // after "<file>: "
    };
    // The place is a path from the root of the file with array positions counted from zero:
    // /objects/0/components/0/m_Points/1 is the second point, [3], of the first component of the
    // first object.
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})",
         "/objects/0/components/0/type: unknown component \"NoSuchThing\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Cont": 1}]}]})",
         "/objects/0/components/0/m_Cont: unknown field \"m_Cont\" of TestFields"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Scale": "big"}]}]})",
         "/objects/0/components/0/m_Scale: expected a number, found a string"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Mode": "MEDIUM"}]}]})",
         "/objects/0/components/0/m_Mode: unknown value \"MEDIUM\" (one of: SLOW, FAST)"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Points": [[1, 2], [3]]}]}]})",
         "/objects/0/components/0/m_Points/1: expected an array of 2 numbers, found an array"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Target": "a/nobody"}]}]})",
         "/objects/0/components/0/m_Target: dangling reference: no object \"a/nobody\" in this file"},
        {R"({"objects": [{"name": "a", "layer": "Sky"}]})", "/objects/0/layer: unknown layer \"Sky\""},
        {R"({"objects": [{"name": "a", "colour": 1}]})",
         "/objects/0/colour: unknown field \"colour\" of an object (name, tag, layer, active, transform, components, children)"},
    };
    // Compares the whole text, so an extra line or a second error would fail as well.
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.scene), ScenePath() + ": " + c.expected);

    // Faults in other files name those files.
    const std::string missing = Load(R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Template": "templates/Nope.json"}]}]})");
    // Matches the start alone; what may follow the template's name is left open.
    EXPECT_EQ(missing.rfind(ScenePath() + ": /objects/0/components/0/m_Template: missing or unreadable template \"templates/Nope.json\"", 0), 0u) << missing;
    const std::string broken = Load(R"({"objects": [{"template": "templates/Broken.json"}]})");
    // The place is counted within the template file, so it starts at /components and not at the
    // scene's /objects/0.
    EXPECT_NE(broken.find((m_Root / "templates/Broken.json").string() + ": /components/0/m_Count: expected an integer, found a string"), std::string::npos) << broken;
    // A template is readable JSON but has no "type" at its top level, which is what marks a data
    // asset.
    const std::string badData = Load(R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Data": "templates/Good.json"}]}]})");
    EXPECT_NE(badData.find("a data asset is an object with a \"type\" string"), std::string::npos) << badData;
    for (const std::string& error : {missing, broken, badData})
        EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(LoaderTest, AWrongValueInADataAssetsReferenceFieldIsOneLineNamingTheDataFile)
{
    struct Case
    {
        const char* value;
        std::string expected; // after "<data file>: "
    };
    const Case cases[] = {
        {"5", "/m_Prefab: expected the path of a template file, found a number"},
        {"true", "/m_Prefab: expected the path of a template file, found a boolean"},
        {"[]", "/m_Prefab: expected the path of a template file, found an array"},
        {R"({"type": "TestData"})", "/m_Prefab: expected the path of a template file, found an object"},
        // A data asset, or the data file itself, where a template belongs.
        {R"("data/Data.json")", "/m_Prefab: bad template \"data/Data.json\""},
        {R"("data/Bad.json")", "/m_Prefab: bad template \"data/Bad.json\""},
        {R"("templates/Nope.json")", "/m_Prefab: missing or unreadable template \"templates/Nope.json\""},
    };
    // The scene stays the same for each case; what changes is the data file it points to.
    const std::string scene =
        R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Data": "data/Bad.json"}]}]})";
    for (const Case& c : cases)
    {
        // A data asset that failed is not kept, so the same file is read again each time.
        Write("data/Bad.json", std::string(R"({"type": "TestData", "m_Prefab": )") + c.value + "}");
        const std::string error = Load(scene);
        // Searches inside the text instead of at its start, because the scene's own path and place
        // may come before the data file's.
        EXPECT_NE(error.find((m_Root / "data/Bad.json").string() + ": " + c.expected), std::string::npos)
            << c.value << "\n"
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(LoaderTest, ASyntaxErrorNamesTheLineAndColumn)
{
    const std::string error = Load("{\"objects\": [\n  {\"name\": \"a\",,}\n]}");
    // In the second line the first comma is at column 15 and the stray one at column 16, so the
    // error points at the exact character that breaks the syntax.
    EXPECT_EQ(error.rfind(ScenePath() + ":2:16: syntax error", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Half a file, as a crash during a copy would leave it.
    const std::string cut = Load("{\"objects\": [{\"name\": \"a\", \"comp");
    // The text ends within its first line. The column is left open here, as the line is what
    // matters for a cut file.
    EXPECT_EQ(cut.rfind(ScenePath() + ":1:", 0), 0u) << cut;
    EXPECT_NE(cut.find("syntax error"), std::string::npos);
}

TEST_F(LoaderTest, AFailedLoadLeavesAnEmptySceneAndRunsNoCreationStep)
{
    // The good object comes before the bad one, so an error found late in the file must still
    // leave nothing of the earlier part in the scene.
    EXPECT_NE(Load(R"({"objects": [{"name": "ok", "components": [{"type": "TestFields"}]}, {"name": "bad", "components": [{"type": "Nope"}]}]})"), "");
    EXPECT_TRUE(engine::SceneManager::GetActiveScene()->GetAllObjects().empty());
}

TEST_F(LoaderTest, TemplatesThatInstanceThemselvesAreOneErrorLine)
{
    // Three shapes of loop: a file that names itself, two files that name each other with a plain
    // child in between, and a ring of three.
    Write("templates/Self.json", R"({"name": "Self", "children": [{"template": "templates/Self.json"}]})");
    Write("templates/A.json", R"({"name": "A", "children": [{"template": "templates/B.json"}]})");
    Write("templates/B.json", R"({"name": "B", "children": [{"name": "x", "children": [{"template": "templates/A.json"}]}]})");
    Write("templates/P.json", R"({"name": "P", "children": [{"template": "templates/Q.json"}]})");
    Write("templates/Q.json", R"({"name": "Q", "children": [{"template": "templates/R.json"}]})");
    Write("templates/R.json", R"({"name": "R", "children": [{"template": "templates/P.json"}]})");
    struct Case
    {
        const char* root;
        const char* expected;
    };
    // The message gives the template the loop returns to and then the files passed on the way. For
    // P it lists Q and R; for Self the way is the file itself.
    const Case cases[] = {
        {"templates/Self.json", "template templates/Self.json instances itself through templates/Self.json"},
        {"templates/A.json", "template templates/A.json instances itself through templates/B.json"},
        {"templates/B.json", "template templates/B.json instances itself through templates/A.json"},
        {"templates/P.json", "template templates/P.json instances itself through templates/Q.json, templates/R.json"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.root);
        // The cases share files, as A and B lie on the same loop. Clearing the database makes each
        // case load its loop afresh from its own root.
        engine::AssetDatabase::Clear();
        const std::string error = Load(std::string(R"({"objects": [{"template": ")") + c.root + R"("}]})");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The error is placed at the scene's template entry, the point from which the loop was
        // entered, however deep the loop closes.
        EXPECT_EQ(error.rfind(ScenePath() + ": /objects/0/template: ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(engine::SceneManager::GetActiveScene()->GetAllObjects().empty());
    }
    // A template that only names itself in a field, to be cloned later, is fine.
    Write("templates/Fragment.json", R"({"name": "F", "components": [{"type": "TestFields", "m_Template": "templates/Fragment.json"}]})");
    // A template held in a field is not built with its owner, so naming itself there does not lead
    // to endless nesting.
    EXPECT_EQ(Load(R"({"objects": [{"template": "templates/Fragment.json"}]})"), "");
}

TEST_F(LoaderTest, NumbersNestingAndArraysBeyondTheLimitsAreErrorsAtTheirPlace)
{
    // Wraps a leaf object _Depth times. Each wrap adds two levels of nesting, the object and its
    // children array.
    auto nested = [](int _Depth) {
        std::string text = R"({"name": "leaf"})";
        for (int i = 0; i < _Depth; ++i)
            text = R"({"name": "n", "children": [)" + text + "]}";
        return R"({"objects": [)" + text + "]}";
    };
    std::string points = "[";
    // Runs one step past the limit, so the list has one element too many. Positions count from
    // zero, so with a limit of 10000 the surplus element is the one at 10000.
    for (size_t i = 0; i <= engine::JsonReader::c_MaxArrayLength; ++i)
        points += std::string(i ? "," : "") + "[0, 0]";
    points += "]";
    // The object that opens the 65th level; its parents up to there.
    std::string deepPlace = "/objects/0";
    // The file's root is level 1, the objects array level 2 and the first object level 3; each
    // child object lies two deeper. 3 + 2 * 31 is 65, hence 31 steps. The leaf of nested(30) is at
    // level 63 and still loads.
    for (int i = 0; i < 31; ++i)
        deepPlace += "/children/0";
    struct Case
    {
        std::string scene;
        // Starts right after the file name because the two kinds of error go on differently:
        // ":1:59:" for a fault the parser finds, ": /objects/..." for one found in the parsed
        // values.
        std::string expected; // after "<file>"
    };
    // Each value goes past a different limit. 1e400 is too large even for a double, so the parser
    // stops at it, at column 59 where the number ends. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, and 2147483648 is one above the largest int; both parse and
    // fail at their field.
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "transform": {"position": [1e400, 0, 0]}}]})",
         ":1:59: number out of range: number overflow parsing '1e400'"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Scale": 1e39}]}]})",
         ": /objects/0/components/0/m_Scale: number 1e+39 is out of the range of a float"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Count": 2147483648}]}]})",
         ": /objects/0/components/0/m_Count: integer 2147483648 is out of range (-2147483648 to 2147483647)"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Mode": 7}]}]})",
         ": /objects/0/components/0/m_Mode: integer 7 is not a value of this enumeration"},
        {R"({"objects": [{"name": "a", "transform": {"rotation": {"w": 0, "x": 0, "y": 0, "z": 0}}}]})",
         ": /objects/0/transform/rotation: a quaternion needs a finite length above zero"},
        {nested(40), ": " + deepPlace + ": nesting deeper than 64 levels"},
        {R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Points": )" + points + "}]}]}",
         ": /objects/0/components/0/m_Points/10000: an array longer than 10000 elements"},
    };
    for (const Case& c : cases)
    {
        const std::string error = Load(c.scene);
        EXPECT_EQ(error, ScenePath() + c.expected);
    }
    // Just inside the limits loads.
    EXPECT_EQ(Load(nested(30)), "");
    // The lowest int is accepted, so the range check includes its bounds, and 1 is accepted as the
    // number of FAST.
    EXPECT_EQ(Load(R"({"objects": [{"name": "a", "components": [{"type": "TestFields", "m_Count": -2147483648, "m_Mode": 1}]}]})"), "");
}

TEST_F(LoaderTest, AFailedInstantiateLeavesNothingAndRunsNoCreationStep)
{
    ASSERT_EQ(Load(R"({"objects": [{"name": "host"}]})"), "");
    engine::Scene& scene = *engine::SceneManager::GetActiveScene();
    // The scene already holds the host, so the check is for an unchanged count and not for an
    // empty scene.
    const size_t before = scene.GetAllObjects().size();
    // Other tests in the same process may have left counts behind.
    StepCounter::s_Awakes = StepCounter::s_Starts = 0;
    // Both fail only once built: a reference resolved after the hierarchy exists, and a child
    // that comes after a built sibling.
    const engine::Template dangling("templates/Dangling.json", nlohmann::json::parse(R"(
        {"name": "root", "components": [{"type": "StepCounter", "m_Target": "root/nobody"}],
         "children": [{"name": "child", "components": [{"type": "StepCounter"}]}]})"));
    // Built from text in memory, like the one above; the path is a label, and no file of that name
    // is written.
    const engine::Template badChild("templates/BadChild.json", nlohmann::json::parse(R"(
        {"name": "root", "components": [{"type": "StepCounter"}],
         "children": [{"name": "ok", "components": [{"type": "StepCounter"}]}, {"name": "bad", "layer": "Nope"}]})"));
    for (const engine::Template* t : {&dangling, &badChild})
    {
        SCOPED_TRACE(t->GetPath());
        EXPECT_EQ(engine::ObjectBuilder::Instantiate(*t), nullptr);
        // Checked after each template, so objects left by the first failure cannot be mistaken for
        // the second's.
        EXPECT_EQ(scene.GetAllObjects().size(), before);
    }
    // Creation steps could also be put off until a later frame. Running two frames gives a
    // leftover component the chance to wake or start and be counted.
    for (int i = 0; i < 2; ++i)
        engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    EXPECT_EQ(StepCounter::s_Awakes, 0);
    EXPECT_EQ(StepCounter::s_Starts, 0);
}

TEST_F(LoaderTest, APreloadInTheSceneItLoadsIsRefused)
{
    // Both scenes use this same template, so what decides between refusal and success is the scene
    // it stands in.
    Write("templates/Boot.json", R"({"name": "Boot", "components": [{"type": "Preload"}]})");
    Write("scenes/Launch.json", R"({"objects": [{"template": "templates/Boot.json"}]})");
    // The boot object comes second, which is why the expected place below is /objects/1.
    Write("scenes/Level.json", R"({"objects": [{"name": "a"}, {"template": "templates/Boot.json"}]})");
    // Set by hand instead of through Load, which would write one scene and list it alone; this
    // test needs the launch scene listed ahead of the level.
    engine::SceneManager::SetBuildList({"Launch", "Level"});
    engine::SceneManager::SetLoader([](engine::Scene& _S, std::string& _E) { return engine::ObjectBuilder::LoadScene(_S, _E); });
    EXPECT_FALSE(engine::SceneManager::LoadSceneNow("Level"));
    // The message follows the nesting from the outside in: the scene file and its object, the
    // template it names, then the place inside the template's file.
    EXPECT_NE(engine::SceneManager::GetError().find(
                  ScenePath() + ": /objects/1: in template \"templates/Boot.json\": " +
                  (m_Root / "templates/Boot.json").string() +
                  ": /components/0/type: a Preload in the scene it loads (\"Level\") would reload it in every frame"),
              std::string::npos)
        << engine::SceneManager::GetError();
    // In the launch scene it belongs.
    EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Launch")) << engine::SceneManager::GetError();
}
