// The result dictionary and the context form of hit records.
#include "engine/hit_records.h"

#include "engine/utf8.h"

namespace tessalin {

// Builds hit records and files them by path in a dictionary made of a vector, which keeps the
// order, and a hash index of positions in it. The record makers work on their own strings without
// the lock; store_hit_record takes it just for the insertion. The dictionary's own methods do not
// lock, so whoever calls them directly must hold results_lock.
std::mutex results_lock;
ResultDic resultdic;

void ResultDic::store(const std::string& file_path, HitRecord record) {
  if (auto it = index_.find(file_path); it != index_.end()) {
    // The entry keeps its position, so a second hit for a path changes neither the order nor the
    // index.
    entries_[it->second].second = std::move(record);
    return;
  }
  // Entry first, index second, so that a failed allocation leaves both as they were.
  entries_.emplace_back(file_path, std::move(record));
  try {
    index_.emplace(file_path, entries_.size() - 1);
  } catch (...) {
    entries_.pop_back();
    throw;
  }
}

void ResultDic::clear() {
  entries_.clear();
  index_.clear();
}

const HitRecord* ResultDic::find(const std::string& file_path) const {
  auto it = index_.find(file_path);
  // The pointer leads into the vector: a later store may move the entries and clear destroys them,
  // so use it only while the lock is held.
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void result_add_to_dic(std::string_view search_string, const std::string& file_path, std::string_view text,
                       ResultDic& dic) {
  const std::size_t start = text.find(search_string);
  if (start == std::string_view::npos) return;
  const std::size_t end = start + search_string.size();
  // These are byte offsets that fall on code point borders. In "abc term xyz" the term spans 4 to
  // 8, which gives "abc ", "term" and " xyz".
  const std::size_t first_begin = step_back_code_points(text, start, kContextWidth);
  const std::size_t last_end = step_forward_code_points(text, end, kContextWidth);
  HitRecord record{std::string(text.substr(first_begin, start - first_begin)), std::string(search_string),
                   std::string(text.substr(end, last_end - end))};
  store_hit_record(file_path, std::move(record), dic);
}

HitRecord spreadsheet_record(std::string_view search_string, std::string_view sheet_name) {
  std::string last = " im sheet ";
  last.append(sheet_name);
  last += '.';
  return HitRecord{"Fand den ersten ", std::string(search_string), std::move(last)};
}

void store_hit_record(const std::string& file_path, HitRecord record, ResultDic& dic) {
  std::lock_guard<std::mutex> lock(results_lock);
  dic.store(file_path, std::move(record));
}

}  // namespace tessalin
