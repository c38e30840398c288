#pragma once

#include <utility>

namespace korvo::base {

// Test seam: puts a value in place of a process-wide one while the object lives, and the
// earlier value back when it ends. Scopes nest.
template <class T>
class ScopedOverride {
public:
    ScopedOverride(T& slot, T value)
        : m_slot(slot), m_previous(std::exchange(slot, std::move(value))) {}
    ~ScopedOverride() { m_slot = std::move(m_previous); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T& m_slot;
    T m_previous;
};

}  // namespace korvo::base
