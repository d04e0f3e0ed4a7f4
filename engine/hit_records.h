// The run's one result dictionary, its lock, and the making of hit records.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessalin {

// Three texts: before the hit, the term, after the hit (or the spreadsheet sentence's pieces).
using HitRecord = std::array<std::string, 3>;

// A map from path text to hit record that keeps the order of first insertion; a store under a
// known path replaces the record in place. Not synchronised: every access goes under results_lock.
class ResultDic {
 public:
  using Entry = std::pair<std::string, HitRecord>;

  void store(const std::string& file_path, HitRecord record);
  void clear();
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const HitRecord* find(const std::string& file_path) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The lock that serialises every access to resultdic and to the finished-file counts.
extern std::mutex results_lock;
// The one result dictionary of the run.
extern ResultDic resultdic;

// Context width on each side of a hit, in code points.
inline constexpr std::size_t kContextWidth = 20;

// Finds the first occurrence of `search_string` in the lower-cased unit `text` and stores
// [up to 20 code points before, term, up to 20 after] under `file_path`, taking results_lock for the
// store alone. Stores nothing when the term does not occur.
void result_add_to_dic(std::string_view search_string, const std::string& file_path, std::string_view text,
                       ResultDic& dic);

// The record of a workbook hit: ["Fand den ersten ", term, " im sheet " + sheet_name + "."].
HitRecord spreadsheet_record(std::string_view search_string, std::string_view sheet_name);

// Stores `record` under `file_path`, holding results_lock for that store alone.
void store_hit_record(const std::string& file_path, HitRecord record, ResultDic& dic);

}  // namespace tessalin
