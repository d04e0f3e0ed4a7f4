// start_search and the ticks of process_results: the whole road of a search on the main thread.
#include "window/search_start.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/ordinary_failure.h"
#include "engine/utf8.h"
#include "window/main_window.h"
#include "window/reports.h"
#include "window/result_handler.h"
#include "window/result_queue.h"
#include "window/tk.h"

namespace tessalin::window {
namespace {

using tk::call;

constexpr const char* kWarningTitle = "Eingabefehler";
constexpr const char* kWarningMessage = "Bitte geben Sie sowohl das Verzeichnis als auch den Suchbegriff an.";
constexpr int kTickMilliseconds = 100;

SearchTaskBody* search_task_body = search_task;

// The search threads of the run; only the main thread starts and joins them.
std::vector<std::thread> search_threads;

// What one search's ticks work with.
struct Search {
  std::shared_ptr<ResultQueue> result_queue;
  std::shared_ptr<ResultHandler> handler;
};

// The searches of one interpreter, by the number their timer passes to each tick; freed with it.
struct Searches {
  long next_id = 0;
  std::map<long, Search> by_id;
};

constexpr const char* kSearchesKey = "tessalin::searches";

void delete_searches(ClientData data, Tcl_Interp*) { delete static_cast<Searches*>(data); }

Searches& searches_of(Tcl_Interp* interp) {
  if (auto* searches = static_cast<Searches*>(Tcl_GetAssocData(interp, kSearchesKey, nullptr)))
    return *searches;
  auto* searches = new Searches;
  Tcl_SetAssocData(interp, kSearchesKey, delete_searches, searches);
  return *searches;
}

// One tick: moves every queued text into the live result area, lets the handler move the bar and
// open the results window once, then re-arms 100 ms after its own end. A failing step ends the loop.
void process_results(Tcl_Interp* interp, long id) {
  Searches& searches = searches_of(interp);
  const auto found = searches.by_id.find(id);
  if (found == searches.by_id.end()) return;
  const Search search = found->second;
  move_queued_results(interp, *search.result_queue, *search.handler);
  call(interp, {"after", kTickMilliseconds, kProcessResultsCommand, id});
}

// The search thread's body. A failure that leaves search_task ends the thread and is shown nowhere
// but on the error output.
void run_search_thread(std::vector<std::string> files, std::string search_string,
                       std::shared_ptr<ResultHandler> handler, SearchTaskBody* body) {
  on_ordinary_failure(
      [&] { body(files, search_string, [handler](const FileTask& future) { handler->callback(future); }); },
      [](const char* message) {
        write_background_report(std::string("search thread: ") + (*message ? message : "unknown failure"));
      });
}

}  // namespace

void move_queued_results(Tcl_Interp* interp, ResultQueue& result_queue, ResultHandler& handler) {
  while (std::optional<std::string> text = result_queue.try_take()) {
    call(interp, {widgets::text_results, "insert", "end", *text + "\n"});
  }
  if (handler.update_progress()) handler.open_results_window();
}

void start_search(Tcl_Interp* interp) {
  {
    std::lock_guard<std::mutex> lock(results_lock);
    resultdic.clear();
  }
  call(interp, {widgets::text_results, "delete", "1.0", "end"});
  const std::string directory = call(interp, {widgets::entry_directory, "get"});
  const std::string raw_text = call(interp, {widgets::entry_search_string, "get"});
  const std::string search_string = to_lower(strip_white_space(raw_text));
  if (directory.empty() || search_string.empty()) {
    call(interp, {"tk_messageBox", "-parent", widgets::root, "-title", kWarningTitle, "-message",
                  kWarningMessage, "-icon", "warning", "-type", "ok"});
    return;
  }

  auto result_queue = std::make_shared<ResultQueue>();
  std::vector<std::string> files = files_gathered(directory);
  const ProgressBar progress_bar{interp, widgets::progress_bar};
  progress_bar.set_value(0);
  progress_bar.set_maximum(files.size());
  const std::size_t total_files = files.size();
  auto handler =
      std::make_shared<ResultHandler>(result_queue, progress_bar, total_files, search_string, resultdic);

  search_threads.emplace_back(run_search_thread, std::move(files), search_string, handler, search_task_body);

  Searches& searches = searches_of(interp);
  const long id = ++searches.next_id;
  searches.by_id.emplace(id, Search{result_queue, handler});
  process_results(interp, id);
}

void register_search_commands(Tcl_Interp* interp) {
  tk::create_command(interp, kStartSearchCommand, [interp](std::span<Tcl_Obj* const>) {
    start_search(interp);
    return std::string();
  });
  tk::create_command(interp, kProcessResultsCommand, [interp](std::span<Tcl_Obj* const> args) {
    if (args.size() != 1) throw std::invalid_argument("usage: process_results search");
    process_results(interp, static_cast<long>(tk::to_integer(interp, args[0])));
    return std::string();
  });
}

void join_search_threads() {
  for (std::thread& thread : search_threads) {
    if (thread.joinable()) thread.join();
  }
  search_threads.clear();
}

SearchTaskBody* replace_search_task(SearchTaskBody* body) {
  SearchTaskBody* previous = search_task_body;
  search_task_body = body;
  return previous;
}

}  // namespace tessalin::window
