// Lets a range-for loop walk an Enumerator. The loop drives the caller's own enumerator: nothing is
// copied or restarted, so a second loop goes on where the first stopped, and every loop's end
// (normal, break or error) releases that same enumerator.
#pragma once

#include "runtime/Errors.h"
#include "tessel/Enumerator.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

namespace Tessel {

struct EnumeratorUtils;

template <class T>
class Enumerable {
public:
    // One loop's hold on the enumerator. It is move-only so that exactly one iterator releases the
    // enumerator when its loop ends.
    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator(Iterator&& other) noexcept : enumerator(std::move(other.enumerator)), atEnd(other.atEnd) {}
        Iterator& operator=(Iterator&& other) noexcept {
            if (this != &other) {
                ReleaseHeld();
                enumerator = std::move(other.enumerator);
                atEnd = other.atEnd;
            }
            return *this;
        }
        ~Iterator() { ReleaseHeld(); }

        const T& operator*() const { return enumerator->Current(); }
        Iterator& operator++() {
            Step();
            return *this;
        }
        void operator++(int) { Step(); }
        bool operator==(std::default_sentinel_t) const { return atEnd; }

    private:
        friend class Enumerable;
        explicit Iterator(std::shared_ptr<Enumerator<T>> held) : enumerator(std::move(held)) {}

        // Raises NullReferenceError when the wrapped enumerator is null.
        void Step() {
            if (enumerator == nullptr) throw Runtime::NullReferenceError("the enumerator is null");
            atEnd = !enumerator->MoveNext();
        }
        void ReleaseHeld() noexcept {
            if (enumerator != nullptr) enumerator->Release();
        }

        std::shared_ptr<Enumerator<T>> enumerator;
        bool atEnd = false;
    };

    // Every call hands out the same enumerator, already stepped to its next value. The iterator exists
    // before the first step, so a failing step still releases the enumerator.
    Iterator begin() const {
        Iterator first(enumerator);
        first.Step();
        return first;
    }
    std::default_sentinel_t end() const { return {}; }

private:
    friend struct EnumeratorUtils;
    explicit Enumerable(std::shared_ptr<Enumerator<T>> wrapped) : enumerator(std::move(wrapped)) {}

    std::shared_ptr<Enumerator<T>> enumerator;
};

namespace detail {
// Names the T of the Enumerator<T> that E derives from; only used unevaluated.
template <class T>
T EnumeratedType(const Enumerator<T>*);
}  // namespace detail

struct EnumeratorUtils {
    // Wraps `enumerator` (an Enumerator<T> or a type derived from one) without stepping it. A null
    // enumerator raises NullReferenceError when a loop first steps it.
    template <class E>
    static auto AsEnumerable(std::shared_ptr<E> enumerator) {
        using T = decltype(detail::EnumeratedType(static_cast<const E*>(nullptr)));
        return Enumerable<T>(std::shared_ptr<Enumerator<T>>(std::move(enumerator)));
    }
};

}  // namespace Tessel
