/*
 * Hands each log entry to every registered sink, in the order they were added, on the thread that
 * logs. One process-wide mutex is held throughout, so a sink's `Write` must not log or change the
 * sinks itself: the mutex is not recursive. The capture sink has a mutex of its own, because its
 * readers do not hold the shared one.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {
namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> list;
};

// Built on the first call, so logging works even from another file's static initialisers.
Sinks& AllSinks() {
    static Sinks sinks;
    return sinks;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void ConsoleSink::Write(const LogEntry& entry) {
    std::string line = "[" + std::string(LogLevelName(entry.level)) + "] ";
    // Four spaces after a line break mark the rest as the same entry: an info message of a, break,
    // b prints `[info] a` and then an indented `b`.
    for (char c : entry.message) {
        line += c;
        if (c == '\n') line += "    ";
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so callers can walk it while other threads log.
    return entries_;
}

std::vector<std::string> CaptureSink::Messages(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> messages;
    for (const auto& entry : entries_)
        if (entry.level == level) messages.push_back(entry.message);
    return messages;
}

bool CaptureSink::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.message.find(fragment) != std::string::npos;
    });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Exception(const std::exception& error) { Write(LogLevel::Exception, error.what()); }

void Log::Exception(std::exception_ptr error) {
    try {
        // Rethrowing gives access to the stored error by its type; `error` must not be null, which
        // `rethrow_exception` does not allow.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogLevel::Exception, "error of unknown kind");
    }
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    LogEntry entry{level, std::string(message)};
    for (const auto& sink : sinks.list) sink->Write(entry);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.list.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = AllSinks();
    std::lock_guard lock(sinks.mutex);
    // Removes a sink added twice in one go; an unknown sink changes nothing.
    sinks.list.erase(std::remove(sinks.list.begin(), sinks.list.end(), sink), sinks.list.end());
}

}  // namespace Engine
