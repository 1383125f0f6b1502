#pragma once
// Runs the built game as its own process (KORVANE_BINARY, set by the build for every test program)
// and collects what it printed. env is prepended to the command line ("NAME=value ...").
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace kvtest {

struct GameProcess {
    int status = -1;      // the exit status; -1 when the game did not exit normally
    std::string output;   // stdout and stderr together
    double wallMs = 0.0;  // from before the shell starts the game to its exit
};

inline GameProcess RunGameProcess(const std::string& args, const std::string& env = "") {
    std::string cmd = env + (env.empty() ? "" : " ") + "\"" + KORVANE_BINARY + "\" " + args + " 2>&1";
    GameProcess r;
    auto start = std::chrono::steady_clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace kvtest
