#pragma once

#include <stdexcept>

namespace lw {

// Failures travel as exceptions and are caught where a routine arms its handler. Those handlers
// catch any std::exception, not only Failure: a slot out of range (std::out_of_range) or memory
// running out (std::bad_alloc) must end the routine the same way as a failure of ours. Failure is
// the base of the failures this program raises itself, so a test can tell them from the library's.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not a number or a time of day.
class ConversionError : public Failure {
public:
    using Failure::Failure;
};

// A value that leaves the range of its width, or a division by zero.
class RangeError : public Failure {
public:
    using Failure::Failure;
};

} // namespace lw
