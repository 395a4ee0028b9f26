// One owned reference to a GObject, let go with g_object_unref.
#pragma once

#include <glib-object.h>

#include <utility>

namespace carrimo {

template <class T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over a reference the caller owns (a "new" or a "finish" result).
    explicit GObjectPtr(T* owned) : p_(owned) {}
    // Takes a reference of its own.
    static GObjectPtr ref(T* object) { return GObjectPtr(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }
    GObjectPtr(GObjectPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    ~GObjectPtr() { reset(); }

    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Lets go of the reference held, taking over `owned` in its place.
    void reset(T* owned = nullptr) {
        if (T* old = std::exchange(p_, owned)) g_object_unref(old);
    }

private:
    T* p_ = nullptr;
};

}  // namespace carrimo
