// The file-system half of the folder walk: whether a folder exists, and one folder's listing.
#pragma once

#include <functional>
#include <string>

namespace tessalin {

// Whether `folder` names an existing folder; a link to a folder counts as one.
bool is_existing_folder(const std::string& folder);

// Receives the path text of one entry (the folder's text joined with the entry's name) and whether
// the entry is a folder to visit: a real folder, not a link or junction to one.
using EntryVisitor = std::function<void(std::string path, bool visit)>;

// Calls `take` for every entry of `folder` but "." and "..", in the order the system lists them, of
// any kind. Gives false, having taken nothing, when the listing is refused for lack of access; any
// other failure while listing is thrown as std::system_error naming the folder.
bool list_folder(const std::string& folder, const EntryVisitor& take);

}  // namespace tessalin
