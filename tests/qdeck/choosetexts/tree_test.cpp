// The directory tree: sorted lower-case children without hidden folders,
// the starting root matched by whole components, walks that stop at the
// deepest folder found, drive letters in either case, and its rows.
#include "ChooseTextsTestEnv.h"

namespace quill::qdeck::test {
namespace {

class TreeTest : public ChooseTextsTest {
 protected:
  std::vector<std::string> ChildrenOf(TMyDirectoryOutline& t, const std::string& path) {
    TDirectoryModel& m = t.Model();
    for (int n = 0; n < m.Count(); ++n)
      if (m.FullPath(n) == path) {
        if (!m.Listed(n)) t.ListOneLevel(n);
        std::vector<std::string> out;
        for (int c : m.Children(n)) out.push_back(m.Text(c));
        return out;
      }
    return {"<no node " + path + ">"};
  }
};

TEST_F(TreeTest, ChildrenAreSortedLowerCaseWithoutHiddenFolders) {
  for (const char* d : {"Zeta", "alpha", "Mid", ".hidden", "a long folder name"}) fs::create_directories(texts_ + "/" + d);
  MakeFile(texts_ + "/file.txt", 1);
  TMyDirectoryOutline tree;
  int changes = 0;
  tree.OnChange = [&] { ++changes; };
  ASSERT_TRUE(tree.SetDirectory("C:\\TEXTS\\"));
  EXPECT_EQ(tree.Directory(), "c:\\texts");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(tree.SetDirectory("c:\\texts"));  // the same folder: no change
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ChildrenOf(tree, "c:\\texts"), (std::vector<std::string>{"a long folder name", "alpha", "mid", "zeta"}));
  EXPECT_EQ(tree.Model().FullPath(tree.SelectedNode()), "c:\\texts");
  EXPECT_EQ(dosfs::CurrentFolder('C'), "C:\\texts");
}

TEST_F(TreeTest, AWalkStopsAtTheDeepestFolderFound) {
  fs::create_directories(texts_ + "/.hidden/below");
  fs::create_directories(texts_ + "/seen");
  TMyDirectoryOutline tree;
  ASSERT_TRUE(tree.SetDirectory("C:\\TEXTS\\SEEN"));
  // A hidden folder is not in the tree: the walk ends at its parent, which
  // becomes the folder, so the listing shows what the tree selects.
  tree.SetDirectory("C:\\TEXTS\\.hidden\\below");
  EXPECT_EQ(tree.Directory(), "c:\\texts");
  EXPECT_EQ(tree.Model().FullPath(tree.SelectedNode()), "c:\\texts");
  EXPECT_EQ(dosfs::CurrentFolder('C'), "C:\\texts");
  // A folder that does not exist changes nothing.
  EXPECT_FALSE(tree.SetDirectory("C:\\TEXTS\\MISSING"));
  EXPECT_EQ(tree.Directory(), "c:\\texts");
}

TEST_F(TreeTest, TheStartingRootMatchesWholeNames) {
  for (const char* d : {"corpora/english/old", "corpora/englishes", "corpora2/english", "other"})
    fs::create_directories(c_ + "/" + d);
  TMyDirectoryOutline tree;
  ASSERT_TRUE(tree.SetStartingRoot("C:\\CORPORA\\ENGLISH"));
  EXPECT_EQ(tree.StartingRoot(), "c:\\corpora\\english");
  EXPECT_EQ(tree.Directory(), "c:\\corpora\\english");
  EXPECT_EQ(ChildrenOf(tree, "c:"), (std::vector<std::string>{"corpora"}));
  EXPECT_EQ(ChildrenOf(tree, "c:\\corpora"), (std::vector<std::string>{"english"}));
  EXPECT_EQ(ChildrenOf(tree, "c:\\corpora\\english"), (std::vector<std::string>{"old"}));
  // A folder outside the root is never reached.
  tree.SetDirectory("C:\\CORPORA2\\ENGLISH");
  EXPECT_EQ(tree.Directory(), "c:");
}

TEST_F(TreeTest, DrivesInEitherCase) {
  const std::string d = dir_ + "/d";
  fs::create_directories(d + "/texts");
  WriteText(dir_ + "/drives.ini", "[drives]\nC = " + c_ + "\nD = " + d + "\n");
  dosfs::ReloadDriveTable();
  TMyDirectoryOutline tree;
  int changes = 0;
  tree.OnChange = [&] { ++changes; };
  tree.SetProhibitedDrives("dq");
  EXPECT_EQ(tree.ProhibitedDrives(), "DQ");
  EXPECT_FALSE(tree.SetDrive('d'));
  EXPECT_FALSE(tree.SetDrive('D'));
  EXPECT_FALSE(tree.SetDirectory("D:\\TEXTS"));
  EXPECT_FALSE(tree.SetDrive('1'));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(tree.Drive(), 'c');
  tree.SetProhibitedDrives("");
  EXPECT_FALSE(tree.SetDrive('C'));  // the tree's drive, in the other case
  ASSERT_TRUE(tree.SetDirectory("d:\\texts"));
  EXPECT_EQ(tree.Drive(), 'd');
  EXPECT_EQ(tree.Directory(), "d:\\texts");
  EXPECT_EQ(changes, 1);
  // A lower-case path under the upper-case drive letter walks the same tree.
  ASSERT_TRUE(tree.SetDirectory("D:\\"));
  EXPECT_EQ(tree.Directory(), "d:\\");
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(tree.SetDrive('Z'));  // not in the table
}

TEST_F(TreeTest, RowsTellWhichLinesGoOn) {
  for (const char* d : {"a/x", "a/y", "b"}) fs::create_directories(texts_ + "/" + d);
  TMyDirectoryOutline tree;
  ASSERT_TRUE(tree.SetDirectory("C:\\TEXTS\\A\\X"));
  TDirectoryModel& m = tree.Model();
  auto node = [&](const std::string& p) {
    for (int n = 0; n < m.Count(); ++n)
      if (m.FullPath(n) == p) return n;
    return -1;
  };
  ChildrenOf(tree, "c:\\texts\\a");
  // c:\texts\a\y: level 4, its parent a has a later sibling b, and y is a's last child.
  TOutlineRow y = tree.RowOf(node("c:\\texts\\a\\y"), false);
  EXPECT_EQ(y.level, 4);
  EXPECT_EQ(y.continues, (std::vector<bool>{false, true, false}));
  TOutlineRow x = tree.RowOf(node("c:\\texts\\a\\x"), true);
  EXPECT_EQ(x.continues, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(x.focused);
  TOutlineRow a = tree.RowOf(node("c:\\texts\\a"), false);
  EXPECT_TRUE(a.has_children);
  EXPECT_TRUE(a.expanded);
  EXPECT_EQ(a.text, "a");
}

TEST_F(ChooseTextsTest, OutlineRowsDrawLinesPictureAndText) {
  App();
  auto picture = [](QRgb colour) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(0xFFC0C0C0);
    img.setPixel(8, 8, colour);
    return img;
  };
  TOutlinePictures p;
  p.junction = picture(0xFF0000FF);
  p.corner = picture(0xFF00FF00);
  p.vertical = picture(0xFFFF0000);
  p.leaf = picture(0xFF111111);
  p.open = picture(0xFF222222);
  p.closed = picture(0xFF333333);
  TOutlineRow row;
  row.level = 3;
  row.continues = {true, false};  // the grandparent goes on; the node is its parent's last child
  row.text = "texts";
  QImage out(200, 16, QImage::Format_ARGB32);
  out.fill(0xFF000000);
  QPainter painter(&out);
  TOutlineColours colours;
  colours.window = QColor(255, 255, 255);
  DrawOutlineRow(painter, QRect(0, 0, 200, 16), row, p, colours);
  painter.end();
  EXPECT_EQ(out.pixel(2 + 8, 8), 0xFFFF0000u);        // vertical
  EXPECT_EQ(out.pixel(18 + 8, 8), 0xFF00FF00u);       // corner
  EXPECT_EQ(out.pixel(34 + 8, 8), 0xFF111111u);       // leaf
  EXPECT_EQ(out.pixel(34 + 1, 1), 0xFFFFFFFFu);       // silver took the brush
  EXPECT_EQ(OutlinePicture(0).isNull(), true);
  EXPECT_EQ(OutlinePicture(GETOUTLINEBITMAP(1)).size(), QSize(16, 16));
}

}  // namespace
}  // namespace quill::qdeck::test
