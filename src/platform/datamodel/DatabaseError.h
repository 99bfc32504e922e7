#pragma once

#include <stdexcept>

// Raised, with crash-on-errors set, for a statement that cannot be prepared or run.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
