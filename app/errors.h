// Every failure the system reports is one of these: a single user-facing
// message, plus a kind where callers must tell time-outs and connection
// failures apart from everything else.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace carrimo {

class ServiceError : public std::runtime_error {
public:
    enum class Kind { Message, Format, Timeout, Connection, Store };
    explicit ServiceError(const std::string& message, Kind kind = Kind::Message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }
    std::string message() const { return what(); }

private:
    Kind kind_;
};

// A value that does not have the expected form ("API", "Invalid summary", money texts).
class FormatError : public ServiceError {
public:
    explicit FormatError(const std::string& message, std::string input = {})
        : ServiceError(message, Kind::Format), input_(std::move(input)) {}
    // The value as received, where the rule asks for it to be carried.
    const std::string& input() const { return input_; }

private:
    std::string input_;
};

// A time limit ran out. The exchange adds no text of its own: each caller
// shows its own text for a time-out (by the kind), never this message.
class TimeoutError : public ServiceError {
public:
    explicit TimeoutError(const std::string& message = {}) : ServiceError(message, Kind::Timeout) {}
};

class ConnectionError : public ServiceError {
public:
    explicit ConnectionError(const std::string& message) : ServiceError(message, Kind::Connection) {}
};

// The connection was lost after the whole request had gone out: the service
// may have acted on it, and nobody can tell whether it did. Callers that
// must not send a request twice treat it as they treat a time-out.
class InterruptedError : public ConnectionError {
public:
    explicit InterruptedError(const std::string& message) : ConnectionError(message) {}
};

// A failure of the preferences store or the credential store.
class StoreError : public ServiceError {
public:
    explicit StoreError(const std::string& message) : ServiceError(message, Kind::Store) {}
};

// At the edge, where a flow has caught the failures a user or the service
// can cause (a ServiceError, and the few kinds of its own a facade names),
// anything left is a fault of the program. Call this in the catch-all after
// those: it reports the fault with g_critical and, in a debug build, throws
// it on, so that a test cannot miss it. A release build returns, and the
// caller goes on as after a failed read.
void programFault(const char* where);

// What detach() does with the failure of a task nobody awaits: a
// ServiceError is dropped (the flow chose to show nothing); anything else is
// a fault of the program, reported as by programFault (once, when it already
// was) and, in a debug build, thrown on.
void detachedFailure(std::exception_ptr error);

}  // namespace carrimo
