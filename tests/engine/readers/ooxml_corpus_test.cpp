// The .docx and .pptx files of the shared corpus against their reference text units.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/lower_case.h"
#include "engine/readers/pptx/shapes.h"
#include "tests/support/docx_paragraphs.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::docx_body_paragraphs;

nlohmann::json reference(const std::string& name) {
  std::ifstream in(testing::corpus_dir() + "/reference/" + name);
  return nlohmann::json::parse(in);
}

std::string without(std::string text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
  return text;
}

// Whether `part` can be had from `whole` by leaving characters out.
bool is_subsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

bool differs_by(const nlohmann::json& entry, const std::string& what) {
  if (!entry.contains("library_differs_from_ours")) return false;
  for (const auto& note : entry["library_differs_from_ours"]) {
    if (note.get<std::string>().find(what) != std::string::npos) return true;
  }
  return false;
}

TEST(DocxCorpus, BodyParagraphsMatchTheReference) {
  if (testing::corpus_dir().empty()) GTEST_SKIP() << "no corpus beside the checkout";
  const nlohmann::json files = reference("docx.json")["files"];
  ASSERT_FALSE(files.empty());
  for (const auto& [name, entry] : files.items()) {
    SCOPED_TRACE(name);
    const std::vector<std::string> ours =
        docx_body_paragraphs(read_file_bytes(testing::corpus_dir() + "/docx/" + name));
    const auto expected = entry["paragraphs"].get<std::vector<std::string>>();
    ASSERT_EQ(ours.size(), expected.size());
    const bool page_breaks = differs_by(entry, "page/column break");
    const bool hyperlinks = differs_by(entry, "w:hyperlink");
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (page_breaks) {
        // The reference reads a page or column break as a line feed; we read it as nothing.
        EXPECT_EQ(without(ours[i], '\n'), without(expected[i], '\n')) << "paragraph " << i;
      } else if (hyperlinks) {
        // The reference leaves the hyperlinks' text out; ours keeps it around the same runs.
        EXPECT_TRUE(is_subsequence(expected[i], ours[i])) << "paragraph " << i << ": " << ours[i];
      } else {
        EXPECT_EQ(ours[i], expected[i]) << "paragraph " << i;
      }
    }
  }
}

// Where the reference library differs, our own text for a few paragraphs, checked by eye.
TEST(DocxCorpus, HyperlinkTextIsKept) {
  if (testing::corpus_dir().empty()) GTEST_SKIP() << "no corpus beside the checkout";
  struct Case {
    const char* file;
    std::size_t paragraph;
    const char* text;
  };
  const Case cases[] = {
      {"par-hyperlinks.docx", 1, "One awesome hyperlink."},
      {"par-hyperlinks.docx", 2, "Three hyperlinks: the first one here, the second one, and the third."},
      {"par-hlink-frags.docx", 2, "Three with link to https://foo.com."},
      {"par-rendered-page-breaks.docx", 2,
       "Page break in>><<this hyperlink and another one here>><<with text following"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> ours =
        docx_body_paragraphs(read_file_bytes(testing::corpus_dir() + "/docx/" + c.file));
    ASSERT_GT(ours.size(), c.paragraph) << c.file;
    EXPECT_EQ(ours[c.paragraph], c.text) << c.file;
  }
}

TEST(PptxCorpus, ShapeTextsMatchTheReference) {
  if (testing::corpus_dir().empty()) GTEST_SKIP() << "no corpus beside the checkout";
  const nlohmann::json files = reference("pptx.json")["files"];
  ASSERT_FALSE(files.empty());
  for (const auto& [name, entry] : files.items()) {
    SCOPED_TRACE(name);
    // The reader keeps the texts lower-cased, as they are tested.
    std::vector<SlideTexts> ours;
    for (const LoweredSlideTexts& slide :
         pptx_slide_texts(read_file_bytes(testing::corpus_dir() + "/pptx/" + name))) {
      SlideTexts& texts = ours.emplace_back();
      for (std::size_t i = 0; i < slide.size(); ++i) texts.emplace_back(slide[i]);
    }
    auto expected = entry["slides"].get<std::vector<SlideTexts>>();
    for (SlideTexts& slide : expected) {
      for (std::string& text : slide) text = to_lower(text);
    }
    EXPECT_EQ(ours, expected);
  }
}

}  // namespace
}  // namespace tessalin
