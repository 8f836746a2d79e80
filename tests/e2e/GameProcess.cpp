/*
 * Runs the built game as a child process and returns how it ended together with what it printed.
 * RunGame prepares the environment and arguments, forks, polls until the child ends or the time
 * limit kills it, and reads the captured output back through ReadFile. When the build folder is
 * not set or fork fails, it records a test failure and returns a default result, in which neither
 * exited nor signaled is true.
 */
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e
{
namespace
{
// Only a guard against a run that never ends: a whole level under the sanitizers on a busy
// machine takes minutes.
constexpr auto c_Timeout = std::chrono::seconds(600);
} // namespace

std::vector<std::string> GameResult::ErrLinesStartingWith(const std::string& _Prefix) const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(_Prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A file that cannot be opened gives an empty string and no error, so callers see a missing file
// and an empty one alike.
std::string ReadFile(const std::filesystem::path& _Path)
{
    std::ifstream in(_Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GameResult RunGame(const std::vector<std::string>& _Args, const std::filesystem::path& _WorkDir,
                   const std::map<std::string, std::optional<std::string>>& _Env,
                   std::optional<std::chrono::milliseconds> _TerminateAfter, int _Signal)
{
    GameResult result;
    const char* buildDir = std::getenv("PA_BUILD_DIR");
    if (!buildDir)
    {
        ADD_FAILURE() << "PA_BUILD_DIR is not set; run the end-to-end tests through ctest";
        return result;
    }
    const std::string binary = std::string(buildDir) + "/paint-arena";

    // Everything the child needs is built before fork.
    std::map<std::string, std::optional<std::string>> changes = {
        {"HOME", _WorkDir.string()},
        {"XDG_DATA_HOME", (_WorkDir / ".local-share").string()},
    };
    // Mesa by default keeps its shader cache under the home folder, which has just been moved into
    // the work folder. One cache under the build folder lets separate runs share compiled shaders.
    if (!std::getenv("MESA_SHADER_CACHE_DIR"))
        changes["MESA_SHADER_CACHE_DIR"] = std::string(buildDir) + "/.mesa-cache";
    // Applied last, so that a caller's entry wins over the defaults above, HOME included.
    for (const auto& [key, value] : _Env)
        changes[key] = value;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        // Inherited entries with a changed name are left out, so a removed variable stays removed
        // and a replaced one does not appear twice.
        if (!changes.count(entry.substr(0, entry.find('='))))
            envText.push_back(entry);
    }
    for (const auto& [key, value] : changes)
        if (value)
            envText.push_back(key + "=" + *value);
    // These pointers refer into the strings of envText, which must not grow or change until execve
    // has run.
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText = {binary};
    argText.insert(argText.end(), _Args.begin(), _Args.end());
    std::vector<char*> argv;
    for (std::string& arg : argText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string outPath = (_WorkDir / ".stdout").string();
    const std::string errPath = (_WorkDir / ".stderr").string();
    const std::string workDir = _WorkDir.string();

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Both files are opened before chdir, because a relative work folder would no longer
        // resolve after it. Files also spare the parent from draining pipes while it polls.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the test process. A failed setup or execve shows up as status 127.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(workDir.c_str()) != 0)
            ::_exit(127);
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0)
    {
        ADD_FAILURE() << "fork failed: " << std::strerror(errno);
        return result;
    }

    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + c_Timeout;
    bool terminated = false;
    while (::waitpid(pid, &status, WNOHANG) == 0)
    {
        if (_TerminateAfter && !terminated && std::chrono::steady_clock::now() > started + *_TerminateAfter)
        {
            terminated = true;
            ::kill(pid, _Signal);
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            // SIGKILL cannot be caught, so the blocking wait can follow at once. It also fills in
            // status, which makes a timed-out run count as signaled too.
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signaled = WIFSIGNALED(status);
    result.signal = result.signaled ? WTERMSIG(status) : 0;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::error_code ec;
    std::filesystem::remove(outPath, ec);
    std::filesystem::remove(errPath, ec);
    return result;
}
} // namespace e2e
