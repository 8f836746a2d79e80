/*
 * Turns the text of a shader file into linked GL programs. FromSource sorts the lines into
 * sections per pass, with Includer pasting in other files, and then has BuildPass compile and link
 * each pass once per combination of variants. A fault in the text gives a null shader, while a
 * pass that fails to build keeps program 0, clears m_Valid and is hidden by GetPass. Building, and
 * deleting a shader that has programs, needs the GL context current.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/ShaderLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace engine
{
namespace
{
struct Section
{
    std::string code;
    int firstLine = 0;
    // Set by the directive itself, so an empty section still counts as the pass's own and keeps
    // the shared one from being used.
    bool present = false;
    // The files already included into it.
    std::set<std::string> included;
};

// Also used for what stands before the first #pass, whose state and stages serve as defaults for
// the passes.
struct PassSource
{
    RenderState state;
    Section common;
    Section vertex;
    Section fragment;
};

enum class SectionKind
{
    NONE,
    COMMON,
    VERTEX,
    FRAGMENT
};

// Matches whole lower-case words only; an unknown or empty word gives no value, which ParseState
// turns into a message.
std::optional<GLenum> ParseCompare(const std::string& _Word)
{
    static const std::map<std::string, GLenum> s_Names{{"less", GL_LESS},       {"lequal", GL_LEQUAL},
                                                       {"equal", GL_EQUAL},     {"greater", GL_GREATER},
                                                       {"gequal", GL_GEQUAL},   {"notequal", GL_NOTEQUAL},
                                                       {"always", GL_ALWAYS},   {"never", GL_NEVER}};
    const auto it = s_Names.find(_Word);
    return it == s_Names.end() ? std::nullopt : std::optional<GLenum>(it->second);
}

std::optional<GLenum> ParseBlendFactor(const std::string& _Word)
{
    static const std::map<std::string, GLenum> s_Names{
        {"zero", GL_ZERO},
        {"one", GL_ONE},
        {"srccolor", GL_SRC_COLOR},
        {"oneminussrccolor", GL_ONE_MINUS_SRC_COLOR},
        {"srcalpha", GL_SRC_ALPHA},
        {"oneminussrcalpha", GL_ONE_MINUS_SRC_ALPHA},
        {"dstcolor", GL_DST_COLOR},
        {"oneminusdstcolor", GL_ONE_MINUS_DST_COLOR},
        {"dstalpha", GL_DST_ALPHA},
        {"oneminusdstalpha", GL_ONE_MINUS_DST_ALPHA}};
    const auto it = s_Names.find(_Word);
    return it == s_Names.end() ? std::nullopt : std::optional<GLenum>(it->second);
}

// Applies one state directive; an empty result means it was understood.
std::string ParseState(const std::string& _Directive, std::istringstream& _Args, RenderState& _State)
{
    std::string a;
    std::string b;
    // A missing word leaves its string empty, which falls through to the error of its directive.
    // Words after the ones a directive uses are not looked at, so a trailing comment does no harm.
    _Args >> a >> b;
    if (_Directive == "cull")
    {
        if (a == "off")
            _State.cull = CullMode::OFF;
        else if (a == "back")
            _State.cull = CullMode::BACK;
        else if (a == "front")
            _State.cull = CullMode::FRONT;
        else
            return "#cull takes off, back or front, not '" + a + "'";
    }
    else if (_Directive == "ztest")
    {
        const std::optional<GLenum> compare = ParseCompare(a);
        if (!compare)
            return "#ztest takes less, lequal, equal, greater, gequal, notequal, always or never, not '" + a + "'";
        _State.zTest = *compare;
    }
    else if (_Directive == "zwrite")
    {
        if (a != "on" && a != "off")
            return "#zwrite takes on or off, not '" + a + "'";
        _State.zWrite = a == "on";
    }
    else if (_Directive == "blend")
    {
        if (a == "off")
        {
            _State.blend = false;
            return {};
        }
        // Both factors are checked before the state is touched, so a bad second word doesn't leave
        // half a blend mode behind.
        const std::optional<GLenum> src = ParseBlendFactor(a);
        const std::optional<GLenum> dst = ParseBlendFactor(b);
        if (!src || !dst)
            return "#blend takes off or two factors, not '" + a + " " + b + "'";
        _State.blend = true;
        _State.srcFactor = *src;
        _State.dstFactor = *dst;
    }
    return {};
}

// Makes a compiler log or a list of defines fit one log line: "a\r\nb\n" becomes "a | b". Trailing
// white space goes first, so no separator is left at the end.
std::string OneLine(std::string _Text)
{
    while (!_Text.empty() && std::isspace(static_cast<unsigned char>(_Text.back())))
        _Text.pop_back();
    std::string result;
    for (char c : _Text)
    {
        if (c == '\n')
            result += " | ";
        else if (c != '\r')
            result += c;
    }
    return result;
}

// The word after a line's leading '#' ("pass" for "  #pass 1"), empty for other lines; _Rest is
// where the directive's arguments start.
std::string DirectiveOf(const std::string& _Line, size_t& _Rest)
{
    // For "  #pass 1" start stops at 2 and end at 7, giving "pass" with _Rest at 7. Preprocessor
    // lines such as #define or #if come back as words too; callers match none of them and keep the
    // line as code.
    size_t start = 0;
    while (start < _Line.size() && std::isspace(static_cast<unsigned char>(_Line[start])))
        ++start;
    _Rest = start;
    if (start >= _Line.size() || _Line[start] != '#')
        return {};
    size_t end = start + 1;
    while (end < _Line.size() && std::isalpha(static_cast<unsigned char>(_Line[end])))
        ++end;
    _Rest = end;
    return _Line.substr(start + 1, end - start - 1);
}

// The file name of an #include line's arguments; empty, with _Fault set, when they are not one
// name in quotes of a file inside the shaders folder.
std::string IncludeName(const std::string& _Args, std::string& _Fault)
{
    // Every failed search ends in npos, and the test below checks open before indexing with it, so
    // empty arguments get the same message as a missing quote.
    const size_t open = _Args.find_first_not_of(" \t");
    const size_t close = open == std::string::npos ? std::string::npos : _Args.find('"', open + 1);
    if (open == std::string::npos || _Args[open] != '"' || close == std::string::npos || close == open + 1)
    {
        _Fault = "#include needs a file name in quotes";
        return {};
    }
    // '\r' is skipped here because getline leaves it on lines of files with CRLF endings. After
    // the closing quote only a // comment may follow.
    const size_t after = _Args.find_first_not_of(" \t\r", close + 1);
    if (after != std::string::npos && _Args.compare(after, 2, "//") != 0)
    {
        _Fault = "unexpected text after the file name of #include";
        return {};
    }
    std::string name = _Args.substr(open + 1, close - open - 1);
    // The test goes by path component: "sub/../a.glsl" is refused, while a name like "a..b.glsl"
    // passes.
    const std::filesystem::path path(name);
    if (path.is_absolute() || std::find(path.begin(), path.end(), "..") != path.end())
    {
        _Fault = "#include \"" + name + "\" names a file outside the shaders folder";
        return {};
    }
    return name;
}

// Pastes included files into sections. Each file gets a source number of its own (1, 2, ... in
// the order first included; the shader's own file is 0), so compiler messages point into it.
class Includer
{
public:
    explicit Includer(const Shader::IncludeReader& _Read) : m_Read(_Read) {}

    // Appends the code of _Name to _Code, then a #line back to _ResumeLine of source _ResumeSource.
    // _Chain: the files being included around this one; _Done: those already in the section.
    // Empty, or the fault (with the place of it in the included files).
    std::string Include(const std::string& _Name, std::vector<std::string>& _Chain, std::set<std::string>& _Done,
                        std::string& _Code, int _ResumeLine, int _ResumeSource)
    {
        // This must come before the _Done test: a file still being pasted is already in _Done, so
        // a cycle would otherwise be dropped silently. If A includes B and B includes A, the
        // message ends in "A -> B -> A".
        if (std::find(_Chain.begin(), _Chain.end(), _Name) != _Chain.end())
        {
            std::string path;
            for (const std::string& file : _Chain)
                path += file + " -> ";
            return "#include \"" + _Name + "\" includes itself: " + path + _Name;
        }
        // The name is entered before the file's own lines are read, so helpers further down that
        // include it again find it there.
        if (!_Done.insert(_Name).second)
        {
            _Code += "\n"; // keeps the including file's line numbers
            return {};
        }
        if (!m_Read)
            return "#include \"" + _Name + "\": this shader has no folder to include from";
        // Texts are kept for the whole shader, so a file used by several sections or passes is
        // read once and keeps one source number.
        auto text = m_Texts.find(_Name);
        if (text == m_Texts.end())
        {
            std::optional<std::string> read = m_Read(_Name);
            if (!read)
                return "#include \"" + _Name + "\": no such file in the shaders folder";
            text = m_Texts.emplace(_Name, std::move(*read)).first;
            m_Files.push_back(_Name);
        }
        // The position in m_Files plus one, because 0 stands for the shader's own file.
        const auto number = static_cast<int>(std::find(m_Files.begin(), m_Files.end(), _Name) - m_Files.begin()) + 1;
        // Popped only on success. A fault ends the whole parse, and FromSource starts a new chain
        // for each #include, so the leftover entry is never seen.
        _Chain.push_back(_Name);
        _Code += "#line 1 " + std::to_string(number) + "\n";
        std::istringstream input(text->second);
        std::string line;
        int lineNumber = 0;
        while (std::getline(input, line))
        {
            ++lineNumber;
            const std::string where = _Name + ":" + std::to_string(lineNumber) + ": ";
            size_t rest = 0;
            const std::string directive = DirectiveOf(line, rest);
            if (directive == "include")
            {
                std::string fault;
                const std::string inner = IncludeName(line.substr(rest), fault);
                if (inner.empty())
                    return where + fault;
                fault = Include(inner, _Chain, _Done, _Code, lineNumber + 1, number);
                if (!fault.empty())
                    return where + fault;
            }
            else if (directive == "shader" || directive == "variant" || directive == "pass" || directive == "common" ||
                     directive == "vertex" || directive == "fragment" || directive == "cull" || directive == "ztest" ||
                     directive == "zwrite" || directive == "blend")
                return where + "#" + directive + " in an included file, which holds only code and #include lines";
            else
                _Code += line + "\n";
        }
        _Chain.pop_back();
        // Without this the compiler would go on counting in the included file, and messages for
        // the code after the #include would name the wrong file and line.
        _Code += "#line " + std::to_string(_ResumeLine) + " " + std::to_string(_ResumeSource) + "\n";
        return {};
    }

    // Which file each source number in a compiler message is; empty when nothing was included.
    std::string Legend() const
    {
        // Two included files give " (source 1 is A.glsl, 2 is B.glsl)", ready to be added to the
        // end of a message.
        std::string legend;
        for (size_t i = 0; i < m_Files.size(); ++i)
            legend += (i == 0 ? " (source " : ", ") + std::to_string(i + 1) + " is " + m_Files[i];
        return legend.empty() ? legend : legend + ")";
    }

private:
    // Only a reference, so the reader must outlive the Includer; in FromSource it is a parameter
    // of the same call.
    const Shader::IncludeReader& m_Read;
    // In the order first read. Entries are only added at the end, since a file's position fixes
    // the number already written into #line directives.
    std::vector<std::string> m_Files;
    std::map<std::string, std::string> m_Texts;
};

void AppendSection(std::string& _Out, const Section& _Section)
{
    if (!_Section.present)
        return;
    // No source number is given, so the current one stays. That is 0, because the outermost
    // include switches back to 0 when it ends.
    _Out += "#line " + std::to_string(_Section.firstLine) + "\n";
    _Out += _Section.code;
}

// Returns the shader object, which the caller must delete, or 0 with the compiler's message in
// _Log.
GLuint CompileStage(GLenum _Stage, const std::string& _Source, std::string& _Log)
{
    const GLuint shader = glCreateShader(_Stage);
    const char* text = _Source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and may be 0 when there is no log; at least one
    // byte keeps the buffer a valid string. Going through c_str() then drops the padding.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    _Log = OneLine(log.c_str());
    glDeleteShader(shader);
    return 0;
}

bool IsSampler(GLenum _Type)
{
    switch (_Type)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

// Compiles and links one pass; false after logging one line naming file and pass.
bool BuildPass(const std::string& _Path, const std::string& _Name, int _Index, const std::string& _Defines,
               const Section& _Common, const PassSource& _Source, const std::string& _Legend, Shader::Pass& _Pass)
{
    // GLSL ES requires #version to come before everything else in the source, so this starts the
    // text of both stages.
    static const char* c_Header = "#version 300 es\n";
    // Fragment shaders have no default float precision in GLSL ES, and sampler2D defaults to lowp,
    // so these lines must come ahead of the sections.
    static const char* c_Precision =
        "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    std::string stages[2];
    for (int s = 0; s < 2; ++s)
    {
        std::string& text = stages[s];
        text = c_Header;
        text += s == 0 ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
        text += c_Precision;
        // The variant defines come before the sections, so an #ifdef in shared or included code
        // sees them as well. The sections follow from general to specific: shared common, the
        // pass's common, then the stage, which may use what both declare.
        text += _Defines;
        AppendSection(text, _Common);
        AppendSection(text, _Source.common);
        AppendSection(text, s == 0 ? _Source.vertex : _Source.fragment);
    }

    std::string where = "shader " + _Path + " (" + _Name + ") pass " + std::to_string(_Index);
    if (!_Defines.empty())
        where += " with " + OneLine(_Defines);
    std::string log;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, stages[0], log);
    if (!vertex)
    {
        Log::Error("Shader error in " + where + ", vertex stage: " + log + _Legend);
        return false;
    }
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, stages[1], log);
    if (!fragment)
    {
        // No program has taken the vertex shader yet, so it has to be deleted here.
        glDeleteShader(vertex);
        Log::Error("Shader error in " + where + ", fragment stage: " + log + _Legend);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion; it goes away together with the program, on
    // the failure path below as well.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string linkLog(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, linkLog.data());
        Log::Error("Shader error in " + where + ", link: " + OneLine(linkLog.c_str()) + _Legend);
        glDeleteProgram(program);
        return false;
    }

    // Set only after a successful link. On the earlier returns the program stays 0, which is how
    // GetPass recognises a failed build.
    _Pass.program = program;
    _Pass.state = _Source.state;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i below writes to the program in use, so this one must be bound during the loop.
    glUseProgram(program);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        Shader::Uniform uniform;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &uniform.size, &uniform.type,
                           name);
        uniform.name.assign(name, static_cast<size_t>(length));
        uniform.location = glGetUniformLocation(program, uniform.name.c_str());
        if (uniform.location < 0)
            continue; // in a uniform block
        // GL reports an array as "_Values[0]"; the property is set as "_Values". The cut must come
        // before PropertyToId, or the id would belong to another name.
        if (uniform.name.size() > 3 && uniform.name.compare(uniform.name.size() - 3, 3, "[0]") == 0)
            uniform.name.resize(uniform.name.size() - 3);
        uniform.propertyId = MaterialPropertyBlock::PropertyToId(uniform.name);
        if (IsSampler(uniform.type))
        {
            // Units are given out from 0 in the order GL lists the samplers. The assignment is
            // stored in the program, so a draw only has to bind each texture to its uniform's
            // unit.
            uniform.textureUnit = nextUnit++;
            glUniform1i(uniform.location, uniform.textureUnit);
        }
        // Matrices the draw fills in itself go to fields of their own and stay out of the uniforms
        // list, so FindUniform doesn't find them. One that the program doesn't use keeps location
        // -1.
        GLint* builtin = nullptr;
        if (uniform.name == "_ObjectToWorld")
            builtin = &_Pass.objectToWorld;
        else if (uniform.name == "_WorldToObject")
            builtin = &_Pass.worldToObject;
        else if (uniform.name == "_MatrixV")
            builtin = &_Pass.matrixV;
        else if (uniform.name == "_MatrixP")
            builtin = &_Pass.matrixP;
        else if (uniform.name == "_MatrixVP")
            builtin = &_Pass.matrixVP;
        else if (uniform.name == "_MatrixMVP")
            builtin = &_Pass.matrixMVP;
        if (builtin)
            *builtin = uniform.location;
        else
            _Pass.uniforms.push_back(std::move(uniform));
    }
    // Leaves no program bound, whatever was bound before, so code that builds a shader between
    // draws must bind its own again.
    glUseProgram(0);
    return true;
}
} // namespace

// A linear search over plain names, without "[0]". The pointer is into the pass's own list and
// lasts only as long as the pass.
const Shader::Uniform* Shader::Pass::FindUniform(const std::string& _Name) const
{
    for (const Uniform& uniform : uniforms)
        if (uniform.name == _Name)
            return &uniform;
    return nullptr;
}

Shader::~Shader()
{
    // Pass numbers that the file skips have an empty list here, and forms that failed to build
    // have program 0; both are passed over.
    for (const auto& forms : m_Passes)
        for (const auto& pass : forms)
            if (pass && pass->program)
                glDeleteProgram(pass->program);
}

std::shared_ptr<Shader> Shader::Find(const std::string& _Name) { return ShaderLibrary::Find(_Name); }

const Shader::Pass* Shader::GetPass(int _Index, unsigned _Variants) const
{
    if (!HasPass(_Index))
        return nullptr;
    const auto& forms = m_Passes[static_cast<size_t>(_Index)];
    // With two variants there are four forms: _Variants 3 picks the one with both defined, 4 is
    // out of range and gives null.
    if (_Variants >= forms.size())
        return nullptr;
    const Pass* pass = forms[_Variants].get();
    return pass && pass->program ? pass : nullptr;
}

bool Shader::HasPass(int _Index) const
{
    // The list has gaps: passes 0 and 2 make three entries, and entry 1 is empty. A pass that
    // failed to build still counts as present here, unlike in GetPass.
    return _Index >= 0 && _Index < GetPassCount() && !m_Passes[static_cast<size_t>(_Index)].empty();
}

MaterialPropertyBlock& Shader::Globals()
{
    // Made on the first call, which also sets up the clearing on context release, so both happen
    // once. It is declared before the subscription and therefore destroyed after it.
    static MaterialPropertyBlock s_Globals;
    // Global textures (the shadow map) are the engine's own GL objects too.
    static const Subscription s_Release = GLContext::onRelease.Listen([] { s_Globals.Clear(); });
    return s_Globals;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& _Source, const std::string& _DisplayPath,
                                           const IncludeReader& _Include)
{
    // One Includer serves the whole source, so a file has the same number in every section and
    // pass.
    Includer includer(_Include);
    std::string name;
    RenderState defaultState;
    PassSource shared; // sections before the first #pass
    // A map keeps its elements in place when others are added, so current and section stay valid,
    // and it hands the passes out in rising order.
    std::map<int, PassSource> passes;
    std::vector<Variant> variants;
    // Where directives and sections land: shared until the first #pass, then the pass last
    // started. It never goes back to shared.
    PassSource* current = &shared;
    // Null until a section opens and again after each #pass; meanwhile only blank lines, //
    // comments and directives are accepted.
    Section* section = nullptr;
    int lineNumber = 0;
    // Reads lineNumber at the time of the call, so the message names the line being parsed. The
    // null it returns converts to the empty shared_ptr.
    auto fail = [&](const std::string& _Fault) {
        Log::Error("Shader error in " + _DisplayPath + ":" + std::to_string(lineNumber) + ": " + _Fault);
        return nullptr;
    };

    std::istringstream input(_Source);
    std::string line;
    while (std::getline(input, line))
    {
        ++lineNumber;
        size_t rest = 0;
        const std::string directive = DirectiveOf(line, rest);
        std::istringstream args(directive.empty() ? std::string() : line.substr(rest));

        SectionKind kind = SectionKind::NONE;
        if (directive == "common")
            kind = SectionKind::COMMON;
        else if (directive == "vertex")
            kind = SectionKind::VERTEX;
        else if (directive == "fragment")
            kind = SectionKind::FRAGMENT;

        if (directive == "shader")
        {
            if (!name.empty())
                return fail("a second #shader line");
            // Takes the rest of the line, so a name may contain spaces; the loop after it strips
            // trailing white space, including the '\r' of CRLF files.
            std::getline(args >> std::ws, name);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.pop_back();
            if (name.empty())
                return fail("#shader needs a name");
        }
        else if (directive == "variant")
        {
            Variant variant;
            std::string extra;
            if (!passes.empty())
                return fail("#variant must come before the first #pass");
            // Exactly two words: the read into extra has to fail, so even a trailing comment is
            // refused.
            if (!(args >> variant.define >> variant.property) || (args >> extra))
                return fail("#variant needs a name and a property");
            // Each variant doubles the number of programs: four of them mean 16 builds for every
            // pass.
            if (variants.size() >= static_cast<size_t>(c_MaxVariants))
                return fail("at most " + std::to_string(c_MaxVariants) + " #variant lines");
            variant.propertyId = MaterialPropertyBlock::PropertyToId(variant.property);
            variants.push_back(std::move(variant));
        }
        else if (directive == "pass")
        {
            int index = -1;
            // The upper limit also bounds m_Passes, which gets an entry for each number up to the
            // highest one used.
            if (!(args >> index) || index < 0 || index > 63)
                return fail("#pass needs a number from 0 to 63");
            if (passes.count(index))
                return fail("pass " + std::to_string(index) + " is defined twice");
            current = &passes[index];
            // A copy, so state directives in this pass change nothing for the others. Shared state
            // is complete by now, since later directives go to a pass.
            current->state = shared.state;
            section = nullptr;
        }
        else if (kind != SectionKind::NONE)
        {
            section = kind == SectionKind::COMMON   ? &current->common
                      : kind == SectionKind::VERTEX ? &current->vertex
                                                    : &current->fragment;
            // Refused because a section has only one firstLine, and code from a second place would
            // be reported under wrong line numbers.
            if (section->present)
                return fail("#" + directive + " appears twice in the same pass");
            section->present = true;
            section->firstLine = lineNumber + 1;
        }
        else if (directive == "cull" || directive == "ztest" || directive == "zwrite" || directive == "blend")
        {
            // State belongs to the pass even when the directive stands inside a section, so it
            // applies to both stages wherever it is written.
            const std::string fault = ParseState(directive, args, current->state);
            if (!fault.empty())
                return fail(fault);
            if (section)
                section->code += "\n"; // keeps the section's line numbers
        }
        else if (directive == "include")
        {
            if (!section)
                return fail("#include outside a #common, #vertex or #fragment section");
            std::string fault;
            const std::string file = IncludeName(line.substr(rest), fault);
            // The chain is new for each #include, while the set of files already pasted belongs to
            // the section. A helper can therefore go into both the vertex and the fragment
            // section, but only once into each.
            std::vector<std::string> chain;
            if (!file.empty())
                fault = includer.Include(file, chain, section->included, section->code, lineNumber + 1, 0);
            if (!fault.empty())
                return fail(fault);
        }
        else if (section)
            section->code += line + "\n";
        else if (const size_t start = line.find_first_not_of(" \t\r\f\v");
                 start != std::string::npos && line.compare(start, 2, "//") != 0)
            return fail("code outside a #common, #vertex or #fragment section");
    }
    // Checked after the loop and logged without a line number, because the fault is in no
    // particular line.
    if (name.empty())
    {
        Log::Error("Shader error in " + _DisplayPath + ": no #shader line naming the shader");
        return nullptr;
    }
    if (passes.empty())
    {
        // A file without #pass is a single pass 0.
        passes[0] = shared;
        // BuildPass adds both the shared and the pass's own common code. Pass 0 has just received
        // a copy, so leaving this one filled would put the code in twice and define its functions
        // again.
        shared.common = Section{};
    }

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Shader> shader(new Shader());
    shader->m_Name = name;
    shader->m_Path = _DisplayPath;
    shader->m_Variants = variants;
    // The map's last key is the highest pass number: passes 0 and 2 give a size of 3.
    shader->m_Passes.resize(static_cast<size_t>(passes.rbegin()->first + 1));
    const unsigned forms = 1u << variants.size();
    for (auto& [index, source] : passes)
    {
        // The fallback takes a whole section: a pass with its own #vertex gets nothing from the
        // shared one. Common code is different, as both are used.
        if (!source.vertex.present)
            source.vertex = shared.vertex;
        if (!source.fragment.present)
            source.fragment = shared.fragment;
        if (!source.vertex.present || !source.fragment.present)
        {
            Log::Error("Shader error in " + _DisplayPath + ": pass " + std::to_string(index) +
                       " has no #vertex or no #fragment section");
            // Passes built before this one are in the shader already, and its destructor deletes
            // their programs.
            return nullptr;
        }
        auto& built = shader->m_Passes[static_cast<size_t>(index)];
        // Forms are built in counting order, so a form's place in the list is its variant mask, as
        // GetPass expects. Form 5, binary 101, defines variants 0 and 2.
        for (unsigned form = 0; form < forms; ++form)
        {
            std::string defines;
            for (size_t v = 0; v < variants.size(); ++v)
                if (form & (1u << v))
                    defines += "#define " + variants[v].define + " 1\n";
            auto pass = std::make_unique<Pass>();
            // A failure doesn't stop the loop: the other forms are still built, and the failed one
            // is stored too, so that later forms keep their places.
            if (!BuildPass(_DisplayPath, name, index, defines, shared.common, source, includer.Legend(), *pass))
                shader->m_Valid = false;
            built.push_back(std::move(pass));
        }
    }
    return shader;
}
} // namespace engine
