// SAX2 parsing with libxml2: C callbacks that catch everything and stop the parser.
#include "engine/ooxml/sax.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ooxml/xml.h"

namespace tessalin::ooxml {
namespace {

std::string_view view(const xmlChar* text) { return as_view(text); }

// A name of the parser's dictionary as a view. The parser hands over the same pointer for the same
// name all through one parse, so the last one's length is kept instead of measured again: most
// elements come with the namespace and name of the one before.
class NameView {
 public:
  std::string_view operator()(const xmlChar* name) {
    if (name != last_) {
      last_ = name;
      view_ = as_view(name);
    }
    return view_;
  }

 private:
  const xmlChar* last_ = nullptr;
  std::string_view view_;
};

struct ParseState {
  SaxHandler* handler;
  xmlParserCtxt* ctxt;
  std::exception_ptr failure;
  NameView uri{};
  NameView local{};
};

// Runs `f`; an exception is kept and stops the parser, so nothing unwinds through libxml2.
// libxml2 parses the replacement text of a declared entity in a context of its own and sends those
// events too; they come with that other context and are dropped, so that an entity reference adds
// nothing, as in the trees of parse_xml.
template <typename F>
void guarded(void* ctx, F&& f) {
  auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
  auto* state = static_cast<ParseState*>(ctxt->_private);
  if (state == nullptr || state->ctxt != ctxt) return;
  if (state->failure) return;
  try {
    f(*state);
  } catch (...) {
    state->failure = std::current_exception();
    xmlStopParser(state->ctxt);
  }
}

extern "C" void on_start(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int,
                         const xmlChar**, int nb_attributes, int, const xmlChar** attributes) {
  guarded(ctx, [&](ParseState& state) {
    state.handler->start_element(state.uri(uri), state.local(localname),
                                 SaxAttributes(attributes, nb_attributes));
  });
}

extern "C" void on_end(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri) {
  guarded(ctx,
          [&](ParseState& state) { state.handler->end_element(state.uri(uri), state.local(localname)); });
}

extern "C" void on_characters(void* ctx, const xmlChar* text, int len) {
  guarded(ctx, [&](ParseState& state) {
    state.handler->characters(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len)));
  });
}

}  // namespace

std::string_view SaxAttributes::local_name(std::size_t i) const { return view(raw_[i * 5]); }
std::string_view SaxAttributes::ns_uri(std::size_t i) const { return view(raw_[i * 5 + 2]); }
std::string_view SaxAttributes::value(std::size_t i) const {
  const auto* begin = reinterpret_cast<const char*>(raw_[i * 5 + 3]);
  const auto* end = reinterpret_cast<const char*>(raw_[i * 5 + 4]);
  return begin == nullptr ? std::string_view()
                          : std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::string_view SaxAttributes::find(std::string_view ns_uri, std::string_view local, bool* found) const {
  for (std::size_t i = 0; i < size(); ++i) {
    if (local_name(i) == local && this->ns_uri(i) == ns_uri) {
      if (found != nullptr) *found = true;
      return value(i);
    }
  }
  if (found != nullptr) *found = false;
  return {};
}

std::optional<std::string> SaxAttributes::text(std::string_view ns_uri, std::string_view local) const {
  bool found = false;
  const std::string_view raw = find(ns_uri, local, &found);
  if (!found) return std::nullopt;
  std::string out;
  out.reserve(raw.size());
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t amp = raw.find('&', at);
    out.append(raw.substr(at, amp - at));
    if (amp == std::string_view::npos) break;
    const std::size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos) {  // not written by libxml2; kept as it stands
      out.append(raw.substr(amp));
      break;
    }
    if (raw.substr(amp, semicolon + 1 - amp) == "&#38;") out += '&';
    at = semicolon + 1;
  }
  return out;
}

void parse_xml_sax(ByteSource& source, std::string_view part_name, SaxHandler& handler) {
  silence_xml_errors();
  // Our callbacks only; no tree is built.
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof(sax));
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = on_start;
  sax.endElementNs = on_end;
  sax.characters = on_characters;
  sax.cdataBlock = on_characters;

  // The push parser takes the part chunk by chunk as it is inflated and lets go of what it has
  // parsed, so memory stays at one chunk and no size limit on the lookahead applies to a big part.
  // The first bytes go in at creation for the encoding detection.
  std::vector<char> chunk(kSaxChunkSize);
  std::size_t length = source.read(chunk.data(), chunk.size());
  if (length == 0) throw std::runtime_error(not_well_formed_message(nullptr, part_name) + " (leer)");
  const std::size_t head = std::min<std::size_t>(length, 4);
  XmlParserCtxtPtr ctxt(
      xmlCreatePushParserCtxt(&sax, nullptr, chunk.data(), static_cast<int>(head), nullptr));
  if (!ctxt) throw std::runtime_error("Teil " + std::string(part_name) + ": kein XML-Parser verfügbar");
  xmlCtxtUseOptions(ctxt.get(), kXmlParseOptions);

  ParseState state{&handler, ctxt.get(), nullptr};
  ctxt->_private = &state;
  const auto stopped = [&] { return state.failure || ctxt->disableSAX; };
  std::size_t from = head;
  for (;;) {
    const int error = xmlParseChunk(ctxt.get(), chunk.data() + from, static_cast<int>(length - from), 0);
    if (error != 0 || stopped()) break;
    from = 0;
    length = source.read(chunk.data(), chunk.size());
    if (length == 0) {
      xmlParseChunk(ctxt.get(), nullptr, 0, 1);
      break;
    }
  }
  if (state.failure) std::rethrow_exception(state.failure);
  if (!ctxt->wellFormed || !ctxt->nsWellFormed) {
    ParseFailure failure(part_name);
    failure.note(xmlCtxtGetLastError(ctxt.get()));
    failure.raise();
  }
}

void parse_xml_sax(std::string_view bytes, std::string_view part_name, SaxHandler& handler) {
  MemorySource source(bytes);
  parse_xml_sax(source, part_name, handler);
}

}  // namespace tessalin::ooxml
