// .doc documents: not read yet; every document gives nothing.
#include "engine/readers/readers.h"

namespace tessalin {

FileOutcome read_doc(const std::string&, const std::string&) { return FileOutcome::nothing(); }

}  // namespace tessalin
