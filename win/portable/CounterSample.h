#pragma once

#include <string>

namespace vtl::win {

// One item of a performance-counter array: the instance name as the counters
// spell it and its formatted value. Kept apart from the query so that the
// code interpreting counter arrays builds without Windows headers.
struct CounterSample {
    std::string instance;
    double value = 0.0;
};

}  // namespace vtl::win
