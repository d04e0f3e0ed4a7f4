// Opening a workbook package: main part, sheet list, date system, shared strings, cell formats.
#include "engine/readers/xlsx/workbook.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/ooxml/part_names.h"
#include "engine/ooxml/sax.h"
#include "engine/readers/xlsx/shared_strings.h"
#include "engine/readers/xlsx/spreadsheet_ns.h"
#include "engine/readers/xlsx/styles.h"

namespace tessalin {
namespace {

constexpr std::string_view kChartsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";

class WorksheetRows : public SheetRowSource {
 public:
  WorksheetRows(const ooxml::Package& package, const std::string& part,
                const std::vector<NumberFormatKind>& formats, const CellContext& context)
      : source_(package.open_part(part)), rows_(source_, part, formats, context) {}
  bool next_row(SheetRow& row) override { return rows_.next_row(row); }

 private:
  ooxml::ZipMemberStream source_;
  SheetRows rows_;
};

// The last segment of a relationship type, which is the same in its transitional and strict forms.
std::string_view type_name(std::string_view type) {
  const std::size_t slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

bool is_main(std::string_view uri) {
  return uri == kSpreadsheetNamespaces.transitional || uri == kSpreadsheetNamespaces.strict;
}

// An entry of the sheet list as written: its name and its link to a sheet part, when it has one.
struct SheetEntry {
  std::string name;
  std::optional<std::string> id;
};

// The workbook part streamed: the root's first workbookPr (date system) and the entries of its first
// sheets element. Depths: workbook 1, workbookPr and sheets 2, sheet 3.
class WorkbookList : public ooxml::SaxHandler {
 public:
  void start_element(std::string_view uri, std::string_view local,
                     const ooxml::SaxAttributes& attributes) override {
    ++depth_;
    if (depth_ == 1) {
      is_workbook = is_main(uri) && local == "workbook";
    } else if (depth_ == 2 && is_workbook && is_main(uri)) {
      if (local == "workbookPr" && !seen_properties_) {
        seen_properties_ = true;
        const std::string date1904 = attributes.text("", "date1904").value_or("");
        date1904_ = date1904 == "1" || date1904 == "true";
      } else if (local == "sheets" && !seen_sheets_) {
        seen_sheets_ = true;
        in_sheets_ = true;
      }
    } else if (depth_ == 3 && in_sheets_ && is_main(uri) && local == "sheet") {
      SheetEntry& entry = entries.emplace_back();
      entry.name = attributes.text("", "name").value_or("");
      entry.id = attributes.text(ooxml::kOfficeRelationshipsNamespace, "id");
      if (!entry.id) entry.id = attributes.text(ooxml::kStrictOfficeRelationshipsNamespace, "id");
    }
  }
  void end_element(std::string_view, std::string_view) override {
    if (depth_ == 2) in_sheets_ = false;
    --depth_;
  }
  void characters(std::string_view) override {}

  bool date1904() const { return date1904_; }

  bool is_workbook = false;
  std::vector<SheetEntry> entries;

 private:
  int depth_ = 0;
  bool seen_properties_ = false, seen_sheets_ = false, in_sheets_ = false;
  bool date1904_ = false;
};

// The workbook part: one of the four kinds found through the package's main relationship, or else
// the first part that the content-type list gives one of those types.
std::string find_workbook_part(const ooxml::Package& package) {
  try {
    return package.main_part({kWorkbookTypes[0], kWorkbookTypes[1], kWorkbookTypes[2], kWorkbookTypes[3]});
  } catch (const std::runtime_error&) {
    for (const std::string& member : package.archive().names()) {
      const std::optional<std::string> type = package.content_type("/" + member);
      if (!type) continue;
      for (std::string_view accepted : kWorkbookTypes) {
        if (ooxml::ascii_lower(*type) == ooxml::ascii_lower(accepted)) return "/" + member;
      }
    }
    throw;
  }
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(std::string bytes) : package_(std::make_unique<ooxml::Package>(std::move(bytes))) {
  const std::string workbook_part = find_workbook_part(*package_);
  // The list first, streamed; then only the relationships it needs.
  WorkbookList list;
  {
    ooxml::ZipMemberStream source = package_->open_part(workbook_part);
    ooxml::parse_xml_sax(source, workbook_part, list);
  }
  if (!list.is_workbook) throw std::runtime_error("Teil " + workbook_part + " hat kein workbook-Element");
  if (list.date1904()) context_.date_system = DateSystem::from_1904;

  // Kept of the relationships: the first with each id that the list names, and the first
  // shared-string table and style sheet whose part exists (the choice below finds those).
  std::unordered_set<std::string> wanted_ids;
  for (const SheetEntry& entry : list.entries) {
    if (entry.id) wanted_ids.insert(*entry.id);
  }
  bool strings_kept = false;
  bool formats_kept = false;
  const auto keep = [&](const ooxml::Relationship& rel) {
    const std::string_view kind = type_name(rel.type);
    bool& kept = kind == "sharedStrings" ? strings_kept : formats_kept;
    const bool table = (kind == "sharedStrings" || kind == "styles") && !kept && !rel.external &&
                       package_->has_part(rel.target_part);
    if (table) kept = true;
    return wanted_ids.erase(rel.id) != 0 || table;
  };
  const ooxml::Relationships rels = package_->relationships(workbook_part, keep);

  // Sheets naming one worksheet part share its reading: keyed by the member that holds the part.
  std::unordered_map<std::string, std::size_t> first_of_member;
  for (const SheetEntry& entry : list.entries) {
    const ooxml::Relationship* rel = entry.id ? rels.by_id(*entry.id) : nullptr;
    // An entry without its link to a sheet part, or whose part is missing, is left out.
    if (rel == nullptr || rel->external) continue;
    const std::string member = package_->archive().find(ooxml::member_name(rel->target_part));
    if (member.empty()) continue;
    const bool chart =
        type_name(rel->type) == "chartsheet" ||
        ooxml::ascii_lower(package_->content_type(rel->target_part).value_or("")) == kChartsheetType;
    const std::size_t index = names_.size();
    const std::size_t first = chart ? index : first_of_member.try_emplace(member, index).first->second;
    names_.push_back(entry.name);
    sheets_.push_back({rel->target_part, chart, first});
  }

  bool have_strings = false;
  bool have_formats = false;
  for (const ooxml::Relationship& rel : rels.all()) {
    if (rel.external || !package_->has_part(rel.target_part)) continue;
    const std::string_view kind = type_name(rel.type);
    if (kind == "sharedStrings" && !have_strings) {
      have_strings = true;
      ooxml::ZipMemberStream source = package_->open_part(rel.target_part);
      shared_strings_ = read_shared_strings(source, rel.target_part);
    } else if (kind == "styles" && !have_formats) {
      have_formats = true;
      ooxml::ZipMemberStream source = package_->open_part(rel.target_part);
      formats_ = read_cell_format_kinds(source, rel.target_part);
    }
  }
  context_.shared_strings = &shared_strings_;
}

XlsxWorkbook::~XlsxWorkbook() = default;

std::unique_ptr<SheetRowSource> XlsxWorkbook::rows(std::size_t index) {
  if (!package_) throw std::logic_error("Arbeitsmappe ist geschlossen");
  const Sheet& sheet = sheets_.at(index);
  if (sheet.chart) {
    throw std::runtime_error("Das Blatt " + names_[index] + " ist ein Diagrammblatt und hat keine Zeilen");
  }
  return std::make_unique<WorksheetRows>(*package_, sheet.part, formats_, context_);
}

void XlsxWorkbook::close() { package_.reset(); }

}  // namespace tessalin
