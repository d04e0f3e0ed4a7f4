// Opening a workbook package: main part, sheet list, date system, shared strings, cell formats.
#include "engine/readers/xlsx/workbook.h"

#include <stdexcept>

#include "engine/ooxml/part_names.h"
#include "engine/readers/xlsx/shared_strings.h"
#include "engine/readers/xlsx/spreadsheet_ns.h"
#include "engine/readers/xlsx/styles.h"

namespace tessalin {
namespace {

constexpr std::string_view kChartsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";

class WorksheetRows : public SheetRowSource {
 public:
  WorksheetRows(const ooxml::ZipArchive& archive, const std::string& part,
                const std::vector<NumberFormatKind>& formats, const CellContext& context)
      : source_(archive.open_stream(ooxml::member_name(part))), rows_(source_, part, formats, context) {}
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

bool is_spreadsheet_element(const xmlNode* node, std::string_view local_name) {
  return ooxml::is_element(node, kSpreadsheetNamespaces.transitional, local_name) ||
         ooxml::is_element(node, kSpreadsheetNamespaces.strict, local_name);
}

const xmlNode* spreadsheet_child(const xmlNode* parent, std::string_view local_name) {
  for (const xmlNode* child = ooxml::first_element(parent); child != nullptr;
       child = ooxml::next_element(child)) {
    if (is_spreadsheet_element(child, local_name)) return child;
  }
  return nullptr;
}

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
  const ooxml::Relationships rels = package_->relationships(workbook_part);
  const ooxml::XmlDocPtr doc = package_->parse_part(workbook_part);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!is_spreadsheet_element(root, "workbook")) {
    throw std::runtime_error("Teil " + workbook_part + " hat kein workbook-Element");
  }

  if (const xmlNode* properties = spreadsheet_child(root, "workbookPr")) {
    const std::string date1904 = ooxml::attribute(properties, "", "date1904").value_or("");
    if (date1904 == "1" || date1904 == "true") context_.date_system = DateSystem::from_1904;
  }

  for (const xmlNode* entry = ooxml::first_element(spreadsheet_child(root, "sheets")); entry != nullptr;
       entry = ooxml::next_element(entry)) {
    if (!is_spreadsheet_element(entry, "sheet")) continue;
    std::optional<std::string> id = ooxml::attribute(entry, ooxml::kOfficeRelationshipsNamespace, "id");
    if (!id) id = ooxml::attribute(entry, ooxml::kStrictOfficeRelationshipsNamespace, "id");
    const ooxml::Relationship* rel = id ? rels.by_id(*id) : nullptr;
    // An entry without its link to a sheet part, or whose part is missing, is left out.
    if (rel == nullptr || rel->external || !package_->has_part(rel->target_part)) continue;
    const bool chart =
        type_name(rel->type) == "chartsheet" ||
        ooxml::ascii_lower(package_->content_type(rel->target_part).value_or("")) == kChartsheetType;
    names_.push_back(ooxml::attribute(entry, "", "name").value_or(""));
    sheets_.push_back({rel->target_part, chart});
  }

  bool have_strings = false;
  bool have_formats = false;
  for (const ooxml::Relationship& rel : rels.all()) {
    if (rel.external || !package_->has_part(rel.target_part)) continue;
    const std::string_view kind = type_name(rel.type);
    if (kind == "sharedStrings" && !have_strings) {
      have_strings = true;
      ooxml::ZipMemberStream source = package_->archive().open_stream(ooxml::member_name(rel.target_part));
      shared_strings_ = read_shared_strings(source, rel.target_part);
    } else if (kind == "styles" && !have_formats) {
      have_formats = true;
      ooxml::ZipMemberStream source = package_->archive().open_stream(ooxml::member_name(rel.target_part));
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
  return std::make_unique<WorksheetRows>(package_->archive(), sheet.part, formats_, context_);
}

void XlsxWorkbook::close() { package_.reset(); }

}  // namespace tessalin
