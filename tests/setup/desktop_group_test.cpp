// The program group as desktop files: valid entries whose values carry any
// group name and path unchanged, a menu file that is XML, the same files on
// a second run, and a failure when the files cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <string>

#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"
#include "setup/DesktopGroup.h"

namespace quill::setup {
namespace {

using quill::testing::EnvGuard;
using quill::testing::ReadText;
using quill::testing::WriteText;
namespace fs = std::filesystem;

// Makes program groups in a temporary home and reads back what TProgramGroup wrote there. The
// helpers undo the escaping themselves, so a name or path has to survive the round trip: Keys and
// Unescape for desktop entries, ExecArguments on top of Unescape for command lines, MenuNames for
// the XML. Each test guards HOME and the XDG variables before it makes a group, as they decide
// where the files go.
struct TempHome {
  quill::testing::TempFolder folder{"setup-xdg", 0700};
  // Must stay below folder: members are initialised in the order of declaration, and this one
  // calls folder.path().
  const std::string& root = folder.path();
};

// The keys of a desktop file's [Desktop Entry] group, values as written.
std::map<std::string, std::string> Keys(const std::string& path) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : quill::testing::ReadLines(path)) {
    // Only the first '=' splits the line, so a path such as /semi;colon=eq keeps its own. Lines
    // without one, such as the group header, are skipped, and a repeated key keeps its last value.
    std::size_t eq = line.find('=');
    if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// A string value with the desktop entry escapes undone.
std::string Unescape(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as it is.
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    char c = v[++i];
    // A character with no special meaning stands for itself, which is how a doubled backslash
    // becomes a single one.
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The arguments of an Exec value, by the rules of the desktop entry format.
std::vector<std::string> ExecArguments(const std::string& value) {
  // Two layers of escaping are undone in turn, string escapes first and quoting second: "\\$HOME"
  // in the file becomes "\$HOME" here, and the scan below then yields $HOME.
  std::string v = Unescape(value);
  std::vector<std::string> args;
  std::string arg;
  // any records that an argument has begun, even an empty one: "" gives one empty argument, while
  // a run of blanks gives none.
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (quoted) {
      if (c == '\\' && i + 1 < v.size()) arg += v[++i];
      else if (c == '"') quoted = false;
      else arg += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any) args.push_back(arg);
      arg.clear();
      any = false;
    } else if (c == '%' && i + 1 < v.size() && v[i + 1] == '%') {
      arg += '%';
      ++i;
      any = true;
    } else {
      arg += c;
      any = true;
    }
  }
  // The last argument has no blank after it to end it, so it is added here.
  if (any) args.push_back(arg);
  // %% inside quotes stands for % too.
  for (std::string& a : args)
    for (std::size_t p = 0; (p = a.find("%%", p)) != std::string::npos; ++p) a.erase(p, 1);
  return args;
}

// The shell gets the path in single quotes, so the path must not contain one itself. If the
// validator is not installed the shell exits with 127, which counts as not valid.
bool Validates(const std::string& path) {
  std::string cmd = "desktop-file-validate '" + path + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

// The text of each <Name> of the menu file; empty when it is not XML.
std::vector<std::string> MenuNames(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&f);
  std::vector<std::string> names;
  // atEnd() is also true after a parse error, so broken XML ends the loop instead of hanging it.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Name"))
      names.push_back(xml.readElementText().toStdString());
  }
  // Names read before an error are dropped, so a damaged menu cannot pass on its first half.
  if (xml.hasError()) return {};
  return names;
}

// Maps each regular file's full path to its bytes, so comparing two maps shows added, removed and
// changed files at once. Folders and file times do not count.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().string()] = ReadText(e.path().string());
  return files;
}

TEST(SetupDesktopGroup, NamesAndPathsArriveUnchanged) {
  TempHome home;
  EnvGuard h("HOME", home.root.c_str());
  EnvGuard data("XDG_DATA_HOME", (home.root + "/data").c_str());
  EnvGuard config("XDG_CONFIG_HOME", (home.root + "/config").c_str());
  // The groups try a leading blank, XML signs, both kinds of quote and line breaks; the folders
  // try blanks, a double quote, a backslash, '$', backquotes, '%', ';' and '='.
  const struct {
    const char* group;
    std::string folder;
  } cases[] = {
      {"Quillaret Tools", home.root + "/d/suite"},
      {"My Tools", home.root + "/with blanks/suite"},
      {" A & B <tools> \"quoted\" 'x'", home.root + "/q\"uote/back\\slash/$HOME/`id`/100%"},
      {"Tools)]\r\n[ExecProgram(rm -rf ~)]", home.root + "/semi;colon=eq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    const std::string program = c.folder + "/qdeck";
    TProgramGroup g;
    ASSERT_TRUE(g.CreateGroup(c.group));
    ASSERT_TRUE(g.AddItem(program, "Quillaret Tools"));
    EXPECT_TRUE(g.DirectoryFile().starts_with(home.root + "/data/desktop-directories/"));
    EXPECT_TRUE(g.ItemFile(program).starts_with(home.root + "/data/applications/"));
    EXPECT_TRUE(g.MenuFile().starts_with(home.root + "/config/menus/applications-merged/"));
    EXPECT_TRUE(Validates(g.DirectoryFile()));
    EXPECT_TRUE(Validates(g.ItemFile(program)));

    auto dir = Keys(g.DirectoryFile());
    EXPECT_EQ(dir["Type"], "Directory");
    EXPECT_EQ(Unescape(dir["Name"]), c.group);  // line breaks too, escaped
    auto item = Keys(g.ItemFile(program));
    EXPECT_EQ(item["Type"], "Application");
    EXPECT_EQ(item["Name"], "Quillaret Tools");
    // Comparing with a list of one also shows that blanks in the path did not split it into
    // several arguments.
    EXPECT_EQ(ExecArguments(item["Exec"]), std::vector<std::string>{program});
    EXPECT_EQ(Unescape(item["Path"]), c.folder);

    // The menu is XML, names the group and includes the item's file.
    std::vector<std::string> names = MenuNames(g.MenuFile());
    // Exactly two names are expected: the enclosing menu's and the group's own.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Applications");
    std::string xml_name = c.group;  // line breaks become blanks in the menu
    for (char& ch : xml_name)
      if (ch == '\r' || ch == '\n') ch = ' ';
    EXPECT_EQ(names[1], xml_name);
    const std::string menu = ReadText(g.MenuFile());
    // The menu refers to the files by bare name, without their folder.
    EXPECT_NE(menu.find("<Filename>" + fs::path(g.ItemFile(program)).filename().string() + "</Filename>"),
              std::string::npos);
    EXPECT_NE(menu.find("<Directory>" + fs::path(g.DirectoryFile()).filename().string() + "</Directory>"),
              std::string::npos);
  }
}

TEST(SetupDesktopGroup, ASecondRunWritesTheSameFiles) {
  TempHome home;
  EnvGuard h("HOME", home.root.c_str());
  EnvGuard data("XDG_DATA_HOME", nullptr);
  EnvGuard config("XDG_CONFIG_HOME", "relative/config");  // not absolute: the default
  // Each run uses a new TProgramGroup, so the second can't lean on anything the first kept in
  // memory.
  auto run = [&] {
    TProgramGroup g;
    return g.CreateGroup("Quillaret Tools") && g.AddItem(home.root + "/suite/qdeck", "Quillaret Tools");
  };
  ASSERT_TRUE(run());
  auto first = Tree(home.root);
  // One file each for the group's folder entry, the item and the menu.
  ASSERT_EQ(first.size(), 3u);
  for (const auto& [path, bytes] : first)
    EXPECT_TRUE(path.starts_with(home.root + "/.local/share/applications/") ||
                path.starts_with(home.root + "/.local/share/desktop-directories/") ||
                path.starts_with(home.root + "/.config/menus/applications-merged/"))
        << path;
  ASSERT_TRUE(run());
  EXPECT_EQ(Tree(home.root), first);
  // Another group gets files of its own.
  TProgramGroup other;
  // The name differs only in case, yet counts as another group. With no item added it brings two
  // files, a folder entry and a menu: 3 + 2 = 5.
  ASSERT_TRUE(other.CreateGroup("quillaret tools"));
  EXPECT_EQ(Tree(home.root).size(), 5u);
}

TEST(SetupDesktopGroup, AFolderThatCannotBeWrittenFails) {
  TempHome home;
  // A regular file where a folder is needed stops even root, whom permission bits would not.
  WriteText(home.root + "/file", "not a folder");
  EnvGuard h("HOME", home.root.c_str());
  {
    EnvGuard data("XDG_DATA_HOME", (home.root + "/file/data").c_str());
    EnvGuard config("XDG_CONFIG_HOME", (home.root + "/config").c_str());
    TProgramGroup g;
    EXPECT_FALSE(g.CreateGroup("Quillaret Tools"));
  }
  {
    EnvGuard data("XDG_DATA_HOME", (home.root + "/data").c_str());
    // The data folder can be written this time, so the failure has to come from the menu's side.
    EnvGuard config("XDG_CONFIG_HOME", (home.root + "/file").c_str());
    TProgramGroup g;
    EXPECT_FALSE(g.CreateGroup("Quillaret Tools"));
  }
  TProgramGroup none;
  EXPECT_FALSE(none.AddItem(home.root + "/qdeck", "Quillaret Tools"));  // no group made
}

}  // namespace
}  // namespace quill::setup
