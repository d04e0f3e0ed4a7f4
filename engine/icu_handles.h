// Owners of ICU handles: each closes its handle when it goes.
#pragma once

#include <unicode/ucnv.h>

#include <memory>

namespace tessalin {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
// An open ICU converter (ucnv_open), closed with ucnv_close.
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

}  // namespace tessalin
