// OLE2 compound documents opened from memory with libgsf; the stream named Workbook (BIFF8) or
// Book (BIFF5/7) is read whole.
#include "engine/readers/xls/compound.h"

#include <glib.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "engine/ascii.h"
#include "engine/readers/xls/biff.h"

namespace tessalin {
namespace {

constexpr std::string_view kOle2Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

struct ObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using InputPtr = std::unique_ptr<GsfInput, ObjectUnref>;
using InfilePtr = std::unique_ptr<GsfInfile, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

void swallow_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf and GObject report damaged files on standard error; nobody is meant to read that.
void init_gsf_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto levels = static_cast<GLogLevelFlags>(
        G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
        G_LOG_LEVEL_DEBUG | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    // libgsf's infile code logs without a domain of its own, hence the null domain too.
    for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole", "GLib-GObject"}) {
      g_log_set_handler(domain, levels, swallow_log, nullptr);
    }
    gsf_init();
  });
}

bool is_zip(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 2) == "PK" &&
         (bytes.substr(2, 2) == "\x03\x04" || bytes.substr(2, 2) == "\x05\x06" ||
          bytes.substr(2, 2) == "\x07\x08");
}

// The child stream whose name is one of `names` (in that order of preference), compared without
// regard to case as writers differ in that.
InputPtr child_stream(GsfInfile* ole, std::initializer_list<const char*> names) {
  const int count = gsf_infile_num_children(ole);
  for (const char* wanted : names) {
    for (int i = 0; i < count; ++i) {
      const char* name = gsf_infile_name_by_index(ole, i);
      if (name != nullptr && equal_ignoring_ascii_case(name, wanted)) {
        InputPtr child(gsf_infile_child_by_index(ole, i));
        if (child) return child;
      }
    }
  }
  return nullptr;
}

std::string read_all(GsfInput* input, std::size_t file_size) {
  const gsf_off_t size = gsf_input_size(input);
  // A stream cannot be longer than the file that holds it.
  if (size < 0 || static_cast<std::uint64_t>(size) > file_size) {
    throw std::runtime_error("beschädigtes Verbunddokument: Datenstrom länger als die Datei");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t step = std::min<std::size_t>(bytes.size() - done, 1 << 16);
    if (gsf_input_read(input, step, reinterpret_cast<guint8*>(bytes.data() + done)) == nullptr) {
      throw std::runtime_error("beschädigtes Verbunddokument: Arbeitsmappen-Datenstrom nicht lesbar");
    }
    done += step;
  }
  return bytes;
}

std::string compound_workbook_stream(std::string_view file_bytes) {
  init_gsf_once();
  InputPtr memory(gsf_input_memory_new(reinterpret_cast<const guint8*>(file_bytes.data()),
                                       static_cast<gsf_off_t>(file_bytes.size()), FALSE));
  if (!memory) throw std::runtime_error("Speicher für das Verbunddokument fehlt");
  GError* raw_error = nullptr;
  InfilePtr ole(gsf_infile_msole_new(memory.get(), &raw_error));
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!ole) {
    std::string message = "beschädigtes Verbunddokument";
    if (error && error->message != nullptr) message += std::string(": ") + error->message;
    throw std::runtime_error(message);
  }
  InputPtr stream = child_stream(ole.get(), {"Workbook", "Book"});
  if (!stream) {
    if (child_stream(ole.get(), {"EncryptedPackage"}))
      throw std::runtime_error("verschlüsselte Arbeitsmappe");
    throw std::runtime_error("Verbunddokument ohne Arbeitsmappen-Datenstrom");
  }
  return read_all(stream.get(), file_bytes.size());
}

}  // namespace

std::string xls_workbook_stream(std::string_view file_bytes) {
  if (file_bytes.empty()) throw std::runtime_error("leere Datei");
  if (file_bytes.starts_with(kOle2Signature)) return compound_workbook_stream(file_bytes);
  if (is_zip(file_bytes)) {
    throw std::runtime_error(
        "ZIP-Paket (etwa eine Office-Open-XML-Arbeitsmappe) statt einer alten binären Arbeitsmappe");
  }
  if (looks_like_biff(file_bytes)) return std::string(file_bytes);
  throw std::runtime_error("weder ein Verbunddokument noch ein BIFF-Datenstrom");
}

}  // namespace tessalin
