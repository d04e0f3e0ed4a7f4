// A test fixture for reader tests: the run's result dictionary emptied before each test and read back
// one record at a time, a temporary folder, and packages written into it.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "engine/hit_records.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_dir.h"

namespace tessalin::testing {

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard<std::mutex> lock(results_lock);
    resultdic.clear();
  }
  // The record stored under `path`, or nullptr.
  static const HitRecord* record(const std::string& path) {
    std::lock_guard<std::mutex> lock(results_lock);
    return resultdic.find(path);
  }
  // The record stored under `path`, or {"<none>", "", ""}.
  static HitRecord record_of(const std::string& path) {
    const HitRecord* stored = record(path);
    return stored ? *stored : HitRecord{"<none>", "", ""};
  }
  // Writes the package `parts` as `name` in the test's folder; gives its path.
  std::string write(const std::string& name, const PackageParts& parts) {
    return write_package_file(dir_ / name, parts);
  }
  TempDir dir_;
};

}  // namespace tessalin::testing
