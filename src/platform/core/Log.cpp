/*
 * Builds each message into one finished line and hands it to the first destination that applies:
 * the live captures, then nothing at all when quiet, then the custom sink, then stderr. The
 * routing state is process-wide and guarded by one mutex, which the capture queries take as well,
 * so a test can read its entries while other threads write. A failed assertion travels the same
 * path before it may abort.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kv {

namespace {

struct LogState {
    std::mutex mutex;
    bool quiet = false;
    Log::Sink sink;
    std::vector<Log::Capture*> captures;
};

// Leaked on purpose: threads and static destructors may still log during shutdown.
LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    // Reached only by a value outside the enum, such as one produced by a cast.
    return "INFO";
}

// A Warning with the text "low fuel" becomes "[korvane] WARNING low fuel". There is no trailing
// newline; the stderr printers add it.
std::string Log::FormatLine(LogLevel level, std::string_view message) {
    std::string line = "[korvane] ";
    line += LevelName(level);
    line += ' ';
    line += message;
    return line;
}

void Log::Write(LogLevel level, const std::string& message) {
    // Formatted before locking, so building the string does not hold up other threads.
    std::string line = FormatLine(level, message);
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tested before the quiet flag, so a quiet log still records. The return keeps captured lines
    // away from the sink and stderr.
    if (!s.captures.empty()) {
        for (Capture* c : s.captures) c->Add(level, line);
        return;
    }
    if (s.quiet) return;
    if (s.sink) {
        s.sink(level, line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

bool Log::quiet() {
    std::lock_guard lock(State().mutex);
    return State().quiet;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

void Log::AssertFailed(const char* condition, const std::string& message, const char* file, int line,
                       bool abortAfter) {
    std::string text = std::string("assertion failed: ") + condition + " (" + file + ":" +
                       std::to_string(line) + "): " + message;
    Write(LogLevel::Error, text);
    if (!abortAfter) return;
    // Whatever the sink or capture, the reason for the abort reaches the terminal.
    std::fprintf(stderr, "%s\n", FormatLine(LogLevel::Error, text).c_str());
    // abort() is not required to flush streams, so the line is pushed out first.
    std::fflush(stderr);
    std::abort();
}

Log::Capture::Capture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

Log::Capture::~Capture() {
    std::lock_guard lock(State().mutex);
    auto& list = State().captures;
    // Removal is by address, not from the back, so captures may end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Takes no lock because Write already holds the mutex; locking it again on the same thread would
// be undefined behaviour.
void Log::Capture::Add(LogLevel level, const std::string& line) {
    entries_.emplace_back(level, line);
}

std::vector<std::string> Log::Capture::lines() const {
    std::lock_guard lock(State().mutex);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
}

// An empty substring is found in every line, so it asks whether anything was recorded at all.
bool Log::Capture::Contains(std::string_view substring) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e.second.find(substring) != std::string::npos; });
}

int Log::Capture::Count(LogLevel level, std::string_view substring) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e.first == level && e.second.find(substring) != std::string::npos;
    }));
}

void Log::Capture::Clear() {
    std::lock_guard lock(State().mutex);
    entries_.clear();
}

}  // namespace kv
