/*
 * Reports program faults to the GLib log, and in debug builds rethrows them. The two entry points
 * share lastReported, so a fault passing through both is logged once.
 */
#include "app/errors.h"

#include <glib.h>

#include <typeinfo>

namespace carrimo {

namespace {

// The fault reported last, so that the detach() it then reaches does not
// report it a second time.
std::exception_ptr& lastReported() {
    static std::exception_ptr fault;
    return fault;
}

void report(const char* where, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        g_log("Carrimo", G_LOG_LEVEL_CRITICAL, "%s: unexpected %s: %s", where, typeid(e).name(), e.what());
    } catch (...) {
        g_log("Carrimo", G_LOG_LEVEL_CRITICAL, "%s: unexpected failure", where);
    }
}

}  // namespace

void programFault(const char* where) {
    // Null outside a catch block, in which case the call does nothing.
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    report(where, error);
#ifndef NDEBUG
    lastReported() = error;
    std::rethrow_exception(error);
#endif
}

void detachedFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ServiceError&) {
        return;
    } catch (...) {
    }
    // Equal pointers mean the same exception object, not merely the same message. Clearing the
    // slot releases that object. Release builds never fill it.
    if (error == lastReported())
        lastReported() = nullptr;
    else
        report("detached task", error);
#ifndef NDEBUG
    std::rethrow_exception(error);
#endif
}

}  // namespace carrimo
