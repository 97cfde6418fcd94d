#pragma once

#include <stdexcept>

namespace lw {

// Failures travel as exceptions; a routine that must not fail catches them where it arms its
// handler. Every failure of ours derives from Failure so such a handler can catch exactly ours.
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
