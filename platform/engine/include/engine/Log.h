// The engine's log: four levels, any number of sinks. Safe to call from any thread.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes each entry to standard error as "[level] message"; the lines after the first of a
// multi-line message are indented, so every entry reads as one block.
class ConsoleSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override;
};

// Keeps every entry for a test to read.
class CaptureSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    // Logs an error object: its message, at exception level.
    static void Exception(const std::exception& error);
    static void Exception(std::exception_ptr error);
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
};

// Installs a capturing sink for the scope of a test.
class ScopedLogCapture {
public:
    ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }
    ~ScopedLogCapture() { Log::RemoveSink(sink_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& operator*() const { return *sink_; }
    CaptureSink* operator->() const { return sink_.get(); }
    const std::shared_ptr<CaptureSink>& Sink() const { return sink_; }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace Engine
