// libxml2 set up once, and the one capture and wording of parse failures.
#include "engine/ooxml/xml.h"

#include <libxml/xmlerror.h>

#include <mutex>
#include <stdexcept>

namespace tessalin::ooxml {
namespace {

// libxml2 calls these from C: they must not throw, and they do nothing.
extern "C" void quiet_generic_error(void*, const char*, ...) {}
extern "C" void quiet_structured_error(void*, xmlErrorPtr) {}

}  // namespace

std::string not_well_formed_message(const xmlError* error, std::string_view part_name) {
  std::string text = "Teil " + std::string(part_name) + " ist kein wohlgeformtes XML";
  if (error == nullptr || error->message == nullptr) return text;
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return text + " (Zeile " + std::to_string(error->line) + ": " + message + ")";
}

void XmlFree::operator()(xmlParserCtxt* ctxt) const {
  if (ctxt->myDoc != nullptr) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
}

void ParseFailure::note(const xmlError* error) noexcept {
  if (failed() || error == nullptr || error->level < XML_ERR_ERROR) return;
  try {
    message_ = error->message != nullptr ? error->message : "";
    line_ = error->line;
    have_error_ = true;
  } catch (...) {
    // Out of memory while copying the message: the failure is still known, without its text.
    have_error_ = true;
  }
}

void ParseFailure::note_current_exception() noexcept {
  if (!failed()) source_failure_ = std::current_exception();
}

void ParseFailure::raise(const xmlError* fallback) const {
  if (source_failure_) std::rethrow_exception(source_failure_);
  if (!have_error_) throw std::runtime_error(not_well_formed_message(fallback, part_name_));
  xmlError kept{};
  kept.message = const_cast<char*>(message_.c_str());
  kept.line = line_;
  throw std::runtime_error(not_well_formed_message(&kept, part_name_));
}

void silence_xml_errors() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // The defaults that every thread's libxml2 state starts from, and this thread's own state.
    xmlThrDefSetGenericErrorFunc(nullptr, quiet_generic_error);
    xmlThrDefSetStructuredErrorFunc(nullptr, quiet_structured_error);
    xmlSetGenericErrorFunc(nullptr, quiet_generic_error);
    xmlSetStructuredErrorFunc(nullptr, quiet_structured_error);
  });
}

}  // namespace tessalin::ooxml
