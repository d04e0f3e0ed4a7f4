// The program's one rule for catching failures: every C++ exception is an ordinary failure, but
// thread cancellation (abi::__forced_unwind) always passes on.
#pragma once

#include <cxxabi.h>

#include <exception>

namespace tessalin {

// Gives `body()`; when it fails ordinarily, gives `on_failure(message)` instead, where message is the
// exception's what() (empty for an exception that is no std::exception).
template <class Body, class OnFailure>
auto on_ordinary_failure(Body&& body, OnFailure&& on_failure) -> decltype(body()) {
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& failure) {
    return on_failure(failure.what());
  } catch (...) {
    return on_failure("");
  }
}

// Runs `body`, swallowing its ordinary failures.
template <class Body>
void ignoring_ordinary_failure(Body&& body) {
  on_ordinary_failure(body, [](const char*) {});
}

}  // namespace tessalin
