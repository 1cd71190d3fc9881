#pragma once
// What a look-up returned, which the test cannot do without.

#include <stdexcept>

namespace platform::testing {

template <class T>
T& Required(T* found) {
    if (!found) throw std::logic_error("a look-up the test relies on returned none");
    return *found;
}

}  // namespace platform::testing
