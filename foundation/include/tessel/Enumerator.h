// A one-pass walk over values that are produced as they are asked for, such as the records a keyed
// table finds for a list of keys. Whoever walks it calls Release when the walk ends, however it ends.
#pragma once

namespace Tessel {

template <class T>
class Enumerator {
public:
    virtual ~Enumerator() = default;

    // Steps to the next value; false once the walk is over, and on every later call.
    virtual bool MoveNext() = 0;
    // The value of the last successful MoveNext; valid until the next step.
    virtual const T& Current() const = 0;
    // Tells the enumerator that a walk has ended. It cannot raise: it also runs while an error unwinds.
    virtual void Release() noexcept {}
};

}  // namespace Tessel
