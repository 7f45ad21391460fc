// The help book laid out beside the Controller: every help context opens a
// page that exists, at a section that exists, and every link of the book
// leads somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/help/Help.h"

namespace {

namespace fs = std::filesystem;
using quill::help::ContextPage;

const fs::path kBook = fs::path(QUILL_SUITE_DIR) / "qdeck-help";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether page (of the book) exists and has the section (empty: the page).
bool Leads(const std::string& page, const std::string& section) {
  static std::map<std::string, std::string> pages;
  if (!pages.count(page)) pages[page] = fs::is_regular_file(kBook / page) ? Read(kBook / page) : std::string("\x01");
  const std::string& text = pages[page];
  if (text == "\x01") return false;
  return section.empty() || text.find("id=\"" + section + "\"") != std::string::npos;
}

TEST(HelpBook, EveryContextOpensAnExistingPageAndSection) {
  const std::vector<ContextPage> table = quill::help::ReadContextTable(kBook / "contexts.txt");
  ASSERT_GT(table.size(), 40u);
  for (const ContextPage& row : table) EXPECT_TRUE(Leads(row.page, row.section)) << row.context << " " << row.page << "#" << row.section;
  // Contexts the table does not list open the contents at a section.
  for (uint32_t context = 0; context <= 10000; ++context) {
    std::optional<ContextPage> page = quill::help::PageForContext(table, context);
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(Leads(page->page, page->section)) << context << " " << page->page << "#" << page->section;
  }
}

TEST(HelpBook, TheFixedPagesAndEveryLinkExist) {
  for (const char* page : {"contents.html", "index.html", "helponhelp.html", "style.css"})
    EXPECT_TRUE(fs::is_regular_file(kBook / page)) << page;
  EXPECT_TRUE(fs::is_regular_file(fs::path(QUILL_SUITE_DIR) / "WINHELP-help" / "helponhelp.html"));
  const std::regex link("href=\"([^\"#]+)(#([^\"]+))?\"");
  int links = 0;
  for (const auto& entry : fs::directory_iterator(kBook)) {
    if (entry.path().extension() != ".html") continue;
    const std::string text = Read(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      ++links;
      EXPECT_TRUE(Leads((*it)[1].str(), (*it)[3].str())) << entry.path().filename() << ": " << (*it)[0].str();
    }
  }
  EXPECT_GT(links, 0);
}

}  // namespace
