// Small PDF documents written in code for tests and benchmarks: pages of text lines placed at
// given positions in the standard font Helvetica, or in a Japanese font of a named CMap; nothing
// embedded.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tessalin::testing {

// One run of text on a page. x and y are in points from the lower left corner (y upwards, as in
// the PDF itself). `text` is in the font's byte encoding (WinAnsi, so ASCII is itself); with
// `ligature_font`, byte 0x80 is the glyph fi and 0x81 the glyph fl, which the font's Unicode map
// gives as the ligature characters U+FB01 and U+FB02, and byte 0x82 a glyph of no known name that
// the map leaves out. With `cmap`, the run is set in a Japanese font (character collection
// Adobe-Japan1, no Unicode map of its own) whose encoding is the CMap of that name, and `text` is in
// the bytes of that CMap (90ms-RKSJ-H: Shift-JIS).
struct PdfRun {
  PdfRun() = default;
  PdfRun(double x_, double y_, std::string text_, double size_ = 12, bool ligature_font_ = false,
         int rotation_ = 0)
      : x(x_),
        y(y_),
        text(std::move(text_)),
        size(size_),
        ligature_font(ligature_font_),
        rotation(rotation_) {}
  // Content operators instead of text: a drawing or an image.
  static PdfRun drawn(std::string operators) {
    PdfRun run;
    run.drawing = std::move(operators);
    return run;
  }

  double x = 72, y = 720;
  std::string text;
  double size = 12;
  bool ligature_font = false;
  int rotation = 0;     // in quarter turns counter-clockwise (PDF text matrix); 1 reads bottom to top
  std::string drawing;  // content operators written as they stand, instead of the text when it is empty
  std::string cmap;     // the CMap of a Japanese font to set the text in, or none
};

using PdfPage = std::vector<PdfRun>;

// A complete document of 612 x 792 point pages, with a correct cross-reference table.
inline std::string make_pdf(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;  // objects[i] is object number i + 1
  const int page_count = static_cast<int>(pages.size());
  // 1 catalog, 2 pages, 3 Helvetica, 4 Helvetica with ligatures, 5 its Unicode map
  const int first_page = 6;
  std::string kids;
  for (int i = 0; i < page_count; ++i) kids += std::to_string(first_page + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
      "/BaseEncoding /WinAnsiEncoding /Differences [128 /fi /fl /zz9unnamed] >> /ToUnicode 5 0 R >>");
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Ligatures def "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "2 beginbfchar <80> <FB01> <81> <FB02> endbfchar\n"
      "1 beginbfrange <20> <7E> <0020> endbfrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  objects.push_back("<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "endstream");
  // The Japanese fonts, one per CMap, follow the pages: font /J<n> is objects first_cjk + 2n, +2n+1.
  std::vector<std::string> cmaps;
  for (const PdfPage& page : pages) {
    for (const PdfRun& run : page) {
      if (!run.cmap.empty() && std::find(cmaps.begin(), cmaps.end(), run.cmap) == cmaps.end()) {
        cmaps.push_back(run.cmap);
      }
    }
  }
  const int first_cjk = first_page + 2 * page_count;
  std::string cjk_fonts;
  for (std::size_t n = 0; n < cmaps.size(); ++n) {
    cjk_fonts +=
        " /J" + std::to_string(n) + " " + std::to_string(first_cjk + 2 * static_cast<int>(n)) + " 0 R";
  }
  for (int i = 0; i < page_count; ++i) {
    std::string content;
    for (const PdfRun& run : pages[static_cast<std::size_t>(i)]) {
      if (run.text.empty()) {
        content += run.drawing + "\n";
        continue;
      }
      static const char* const kMatrix[] = {"1 0 0 1", "0 1 -1 0", "-1 0 0 -1", "0 -1 1 0"};
      std::string escaped;
      for (char c : run.text) {
        if (c == '(' || c == ')' || c == '\\') escaped += '\\';
        escaped += c;
      }
      const std::size_t cjk = std::find(cmaps.begin(), cmaps.end(), run.cmap) - cmaps.begin();
      const std::string font = !run.cmap.empty()   ? "J" + std::to_string(cjk) + " "
                               : run.ligature_font ? "F2 "
                                                   : "F1 ";
      content += "BT /" + font + std::to_string(run.size) + " Tf " + kMatrix[((run.rotation % 4) + 4) % 4] +
                 " " + std::to_string(run.x) + " " + std::to_string(run.y) + " Tm (" + escaped + ") Tj ET\n";
    }
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        "/F2 4 0 R" +
        cjk_fonts + " >> >> /Contents " + std::to_string(first_page + 2 * i + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }
  for (const std::string& name : cmaps) {
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding /" + name +
                      " /DescendantFonts [" + std::to_string(objects.size() + 2) + " 0 R] >>");
    objects.push_back(
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3 /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Japan1) /Supplement 2 >> /FontDescriptor << /Type /FontDescriptor /FontName "
        "/HeiseiMin-W3 /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 "
        "/CapHeight 700 /StemV 80 >> /DW 1000 >>");
  }
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace tessalin::testing
