// Starting a search from the main window, its 100 ms ticks, and the threads that searches leave running.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

#include "engine/search_run.h"

namespace tessalin::window {

// The Tcl commands of the search button and of a search's timer.
inline constexpr const char* kStartSearchCommand = "::tessalin::start_search";
inline constexpr const char* kProcessResultsCommand = "::tessalin::process_results";

// The search button's command. Main thread only. Empties resultdic and the live result area, reads
// the two entries, refuses an empty folder or term with the warning box, gathers the paths, resets the
// progress bar, and starts one search thread and one timer loop for the new search, whose first tick
// runs before it returns. Throws (to Tcl's background-error handler) when a step fails; the steps
// before stay done.
void start_search(Tcl_Interp* interp);

class ResultHandler;
class ResultQueue;

// Steps 1 and 2 of a tick, without the re-arm: moves every text queued so far into the live result
// area, one line each, then lets `handler` move the bar and opens its results window when it reports
// the search complete. Main thread only.
void move_queued_results(Tcl_Interp* interp, ResultQueue& result_queue, ResultHandler& handler);

// Registers kStartSearchCommand and kProcessResultsCommand.
void register_search_commands(Tcl_Interp* interp);

// Waits until every search thread started so far has ended. Main thread only.
void join_search_threads();

// For tests: the body run on the search thread, in place of search_task; gives back the previous one.
using SearchTaskBody = void(const std::vector<std::string>& files, const std::string& search_string,
                            const CompletionCallback& callback);
SearchTaskBody* replace_search_task(SearchTaskBody* body);

}  // namespace tessalin::window
