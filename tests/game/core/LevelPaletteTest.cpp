/*
 * Checks that the level scenes use surface colours a player can tell apart from both paints.
 * Colours go from hex text to CIELAB and then through the CIEDE2000 formula, which is itself
 * checked first against known pairs. The scene test reads the list of levels out of the game
 * scene, loads each level as plain JSON, gathers the materials of paintable objects and compares
 * the base colour with the two splat colours. It works on the asset files alone, so no scene
 * object is built.
 */
#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Below this CIEDE2000 difference a paint colour is hard to tell from the surface it lands on,
// once light and shade play over both: pink floors under red paint measured 26 to 28, pale
// blue-grey ones under blue paint 25 to 31.
constexpr double c_MinPaintContrast = 40.0;

// Expects a leading character, which is skipped unread, and then six hex digits; later characters
// are ignored. Text that is not hex makes std::stoi throw. The result holds L in x, a in y and b
// in z. "#FFFFFF" gives y = 1, so L = 116 - 16 = 100, with a and b close to 0.
glm::dvec3 HexToLab(const std::string& _Hex)
{
    // _Offset counts hex digits after the '#': with 2, substr(3, 2) takes the green pair.
    auto channel = [&](int _Offset)
    {
        const double value = std::stoi(_Hex.substr(1 + _Offset, 2), nullptr, 16) / 255.0;
        // Undoes the sRGB transfer curve, because the matrix below holds for linear light only.
        // Dark values lie on the curve's straight part, where the power formula does not apply.
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const double r = channel(0), g = channel(2), b = channel(4);
    // sRGB primaries, D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root is replaced by a straight line near zero, where its slope would grow without
    // bound. The two parts meet at about 0.2069, and black gives f = 16/116, so that L comes out
    // as 0.
    auto f = [](double _T) { return _T > 0.008856 ? std::cbrt(_T) : 7.787 * _T + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIEDE2000 colour difference of two CIELAB colours.
double DeltaE2000(const glm::dvec3& _A, const glm::dvec3& _B)
{
    // The mean chroma is taken from the unscaled a and b, since it decides how far a is stretched
    // below.
    const double c7 = std::pow((std::hypot(_A.y, _A.z) + std::hypot(_B.y, _B.z)) * 0.5, 7.0);
    // Runs from 0.5 for greys down to almost 0 for strong colours, so a is stretched by up to half
    // for near-greys and hardly at all for vivid colours. The constant 25^7 also keeps the divisor
    // above zero when both colours are grey.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * _A.y, a2 = (1.0 + g) * _B.y;
    const double c1 = std::hypot(a1, _A.z), c2 = std::hypot(a2, _B.z);
    // Hue angle in degrees from 0 up to 360. A pure grey has no hue and gets 0, which the mean hue
    // below relies on.
    auto hue = [](double _B, double _A)
    {
        if (_A == 0.0 && _B == 0.0)
            return 0.0;
        const double h = glm::degrees(std::atan2(_B, _A));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(_A.z, a1), h2 = hue(_B.z, a2);
    double dh = 0.0;
    // With a grey on either side a hue difference has no meaning, so dh stays 0.
    if (c1 * c2 != 0.0)
    {
        dh = h2 - h1;
        // Goes the short way round the circle: hues 350 and 10 give -340, which becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dL = _B.x - _A.x;
    const double dC = c2 - c1;
    // Turns the angle into a distance of the same kind as dL and dC, scaled by the geometric mean
    // of both chromas, so the same angle counts less between pale colours.
    const double dH = 2.0 * std::sqrt(c1 * c2) * std::sin(glm::radians(dh * 0.5));
    const double meanL = (_A.x + _B.x) * 0.5;
    const double meanC = (c1 + c2) * 0.5;
    // If one colour is grey its hue is 0, so the plain sum is already the other colour's hue and
    // must not be halved.
    double meanH = h1 + h2;
    if (c1 * c2 != 0.0)
    {
        // A plain average is wrong across the 0/360 seam. Hues 340 and 10 sum to 350, so the mean
        // is (350 + 360) / 2 = 355, while 350 and 10 sum to 360 and give 0.
        if (std::abs(h1 - h2) <= 180.0)
            meanH = (h1 + h2) * 0.5;
        else
            meanH = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) * 0.5 : (h1 + h2 - 360.0) * 0.5;
    }
    const double t = 1.0 - 0.17 * std::cos(glm::radians(meanH - 30.0)) + 0.24 * std::cos(glm::radians(2.0 * meanH)) +
                     0.32 * std::cos(glm::radians(3.0 * meanH + 6.0)) -
                     0.20 * std::cos(glm::radians(4.0 * meanH - 63.0));
    // Peaks at 30 degrees for a mean hue of 275 and fades quickly on both sides, so the rt cross
    // term matters for blues and is close to nothing elsewhere.
    const double rotation = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanC7 = std::pow(meanC, 7.0);
    const double rc = 2.0 * std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0)));
    // Lightness differences count fully around L = 50 and less towards black and white: at a mean
    // L of 100 the divisor is about 1.75.
    const double sl = 1.0 + 0.015 * std::pow(meanL - 50.0, 2.0) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * meanC;
    const double sh = 1.0 + 0.015 * meanC * t;
    const double rt = -std::sin(glm::radians(2.0 * rotation)) * rc;
    // rt is zero or negative, so a chroma and a hue difference of the same sign partly cancel in
    // the blue range.
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dC / sc) * (dH / sh));
}

double PaintContrast(const std::string& _Surface, const std::string& _Paint)
{
    return DeltaE2000(HexToLab(_Surface), HexToLab(_Paint));
}

// Keeps the object's name beside a copy of its material, so that a failed check can say which
// object it is about.
struct PaintedMaterial
{
    std::string object;
    nlohmann::json material;
};

// Every material of every paintable object in a template, children included.
void CollectPaintable(const nlohmann::json& _Object, std::vector<PaintedMaterial>& _Out)
{
    // Both facts are gathered over the whole component list before anything is added, so
    // PaintTarget may stand before or after MeshRenderer.
    bool paintable = false;
    nlohmann::json materials = nlohmann::json::array();
    if (_Object.contains("components"))
        for (const nlohmann::json& component : _Object["components"])
        {
            const std::string type = component.value("type", std::string());
            paintable = paintable || type == "PaintTarget";
            if (type == "MeshRenderer" && component.contains("m_Materials"))
                materials = component["m_Materials"];
        }
    if (paintable)
        for (const nlohmann::json& material : materials)
            _Out.push_back({_Object.value("name", std::string("?")), material});
    // Children are visited whether or not the parent is paintable, and each needs a PaintTarget of
    // its own to count.
    if (_Object.contains("children"))
        for (const nlohmann::json& child : _Object["children"])
            CollectPaintable(child, _Out);
}

// Exceptions are off in the parse, so a missing file or broken JSON comes back as a discarded
// value. Callers must test is_discarded() before they index into it.
nlohmann::json ReadAsset(const std::string& _RelativePath)
{
    std::ifstream in(engine::AssetDatabase::GetRoot() / _RelativePath);
    return nlohmann::json::parse(in, nullptr, false);
}
} // namespace

TEST(LevelPaletteTest, ColourDifferenceMatchesPublishedPairs)
{
    // Pairs and differences from Sharma, Wu and Dalal's CIEDE2000 test data.
    const struct
    {
        // The second pair has hues of 0 and about 332 degrees, so it takes the wrap-around branch;
        // the first lies in the blue range where the cross term counts.
        glm::dvec3 a, b;
        double expected;
    } cases[] = {{{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
                 {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
                 {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
                 {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082}};
    for (const auto& c : cases)
        EXPECT_NEAR(DeltaE2000(c.a, c.b), c.expected, 1e-4);
    // The floors that were hard to read fall under the limit.
    EXPECT_LT(PaintContrast("#D0AAAA", "#FF2B2B"), c_MinPaintContrast);
    EXPECT_LT(PaintContrast("#A5B8CF", "#1F5BFF"), c_MinPaintContrast);
}

TEST(LevelPaletteTest, EveryPaintableSurfaceStandsApartFromBothPaints)
{
    // The level list comes from the GameManager component, so a level added there is checked
    // without a change here.
    const nlohmann::json game = ReadAsset("scenes/Game.json");
    ASSERT_FALSE(game.is_discarded());
    std::vector<std::string> levels;
    for (const nlohmann::json& object : game["objects"])
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "GameManager")
                levels = component["m_Levels"].get<std::vector<std::string>>();
    // Without this an empty list would skip the loop and the test would pass having checked
    // nothing. The check on surfaces below does the same for each level.
    ASSERT_FALSE(levels.empty());
    for (const std::string& path : levels)
    {
        SCOPED_TRACE(path);
        const nlohmann::json level = ReadAsset(path);
        ASSERT_FALSE(level.is_discarded());
        std::vector<PaintedMaterial> surfaces;
        CollectPaintable(level, surfaces);
        ASSERT_FALSE(surfaces.empty());
        for (const PaintedMaterial& surface : surfaces)
        {
            // The base colour and the colours of channel 0 (the player's blue) and 1 (the
            // enemy's red) as the surface draws them.
            ASSERT_TRUE(surface.material.contains("color") && surface.material.contains("_SplatColor1") &&
                        surface.material.contains("_SplatColor2"))
                << surface.object;
            const std::string base = surface.material["color"];
            for (const char* paint : {"_SplatColor1", "_SplatColor2"})
                EXPECT_GE(PaintContrast(base, surface.material[paint]), c_MinPaintContrast)
                    << surface.object << " " << base << " against " << paint << " "
                    << surface.material[paint].get<std::string>();
        }
    }
}
