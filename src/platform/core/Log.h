#pragma once
// The engine's log: "[korvane] LEVEL message" lines on stderr, silenced with SetQuiet, recorded by a
// Log::Capture in tests. Safe to call from any thread.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kv {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(const std::string& message) { Write(LogLevel::Info, message); }
    static void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
    static void Error(const std::string& message) { Write(LogLevel::Error, message); }
    // Convenience: the arguments are streamed one after another, Log::Info("lap ", n, " of ", total).
    // Also takes a single value that is not text (a number, a string_view).
    template <class A, class... Rest>
    requires(sizeof...(Rest) > 0 ||
             !std::is_convertible_v<const A&, std::string>) static void Info(const A& a,
                                                                             const Rest&... rest) {
        Write(LogLevel::Info, Concat(a, rest...));
    }
    template <class A, class... Rest>
    requires(sizeof...(Rest) > 0 ||
             !std::is_convertible_v<const A&, std::string>) static void Warning(const A& a,
                                                                                const Rest&... rest) {
        Write(LogLevel::Warning, Concat(a, rest...));
    }
    template <class A, class... Rest>
    requires(sizeof...(Rest) > 0 ||
             !std::is_convertible_v<const A&, std::string>) static void Error(const A& a,
                                                                              const Rest&... rest) {
        Write(LogLevel::Error, Concat(a, rest...));
    }

    static void Write(LogLevel level, const std::string& message);
    // Quiet drops the output (stderr or the custom sink); captures still record lines.
    static void SetQuiet(bool quiet);
    static bool quiet();
    // Replaces the stderr printer (for example with a log file); an empty function restores it.
    // The sink runs under the log's lock, so it must not log itself.
    using Sink = std::function<void(LogLevel, const std::string& line)>;
    static void SetSink(Sink sink);
    static const char* LevelName(LogLevel level);
    // The text of one line, as printed.
    static std::string FormatLine(LogLevel level, std::string_view message);

    // Records every line written while it lives (from any thread) instead of printing it.
    // Captures may nest; each active one sees every line.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        bool Contains(std::string_view substring) const;
        // Lines of that level containing the substring (all lines of the level for "").
        int Count(LogLevel level, std::string_view substring = {}) const;
        void Clear();

    private:
        friend class Log;
        void Add(LogLevel level, const std::string& line);
        std::vector<std::pair<LogLevel, std::string>> entries_;
    };

    // Reports a failed KV_ASSERT; aborts when abortAfter is set.
    static void AssertFailed(const char* condition, const std::string& message, const char* file, int line,
                             bool abortAfter);

private:
    template <class... Args>
    static std::string Concat(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

}  // namespace kv

// For programmer errors: logs the condition and message, then aborts in debug builds. Release
// builds log the failure and carry on, so the player never sees a crash from it.
#ifdef NDEBUG
#define KV_ASSERT(cond, msg)                                                           \
    do {                                                                               \
        if (!(cond)) ::kv::Log::AssertFailed(#cond, (msg), __FILE__, __LINE__, false); \
    } while (false)
#else
#define KV_ASSERT(cond, msg)                                                          \
    do {                                                                              \
        if (!(cond)) ::kv::Log::AssertFailed(#cond, (msg), __FILE__, __LINE__, true); \
    } while (false)
#endif
