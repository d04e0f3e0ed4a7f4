// The results window of a complete search: what ResultHandler::open_results_window builds.
#pragma once

#include <string>

namespace tessalin::window {

// The label's text: piece 1, the term, piece 2, the term, piece 3 (eight lines in all).
std::string results_label_text(const std::string& search_string);

// The Tk path names inside a results window `top` (".top_final1", ".top_final2", ...).
std::string results_label(const std::string& top);
std::string results_text(const std::string& top);
std::string results_scrollbar(const std::string& top);

}  // namespace tessalin::window
