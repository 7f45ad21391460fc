// The select-between dialog offscreen: its texts, the twelve strings shown
// and written back, the "Activated" box taking effect at once, and the
// favour.txt question.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "SupportTestEnv.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/selbetw/Selbetw.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using msg::RecordedDialogs;

using quill::testing::App;

// Checks the dialog in two ways: one test builds it directly and reads its captions, the others
// open it modally through ShowSelectBetweenDlg and act on it from a timer callback. The strings
// and the two switches live in LEXPOOL, not in the dialog, so the modal tests set them up with the
// SET calls and read them back with the GET calls once the dialog has closed. The boxes count from
// 0 and LEXPOOL's strings from 1.
std::string Str(const QString& s) { return msg::FromWidgetText(s); }

class SelectBetweenTest : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    App();
  }
  // Opens the dialog modally and runs `act` in it.
  bool Open(std::function<void(TSelectBetweenDlg&)> act) {
    bool ran = false;
    // Queued before the modal call below, which blocks until the dialog closes. The callback runs
    // inside that call, so `act` must end by clicking OK or Cancel. A failed ASSERT leaves only
    // the lambda; `ran` tells Open whether `act` was reached.
    QTimer::singleShot(0, [&] {
      ASSERT_NE(SelectBetweenDlg, nullptr);
      ASSERT_EQ(qt::ActiveWindow(), SelectBetweenDlg);
      ran = true;
      act(*SelectBetweenDlg);
    });
    // True after OK, false after Cancel.
    bool ok = ShowSelectBetweenDlg(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(SelectBetweenDlg, nullptr);  // freed at the close
    return ok;
  }
};

TEST_F(SelectBetweenTest, ShowsItsTexts) {
  TSelectBetweenDlg d;
  d.show();
  EXPECT_EQ(Str(d.windowTitle()), "Select Only text files containing...");
  EXPECT_EQ(d.size(), QSize(419, 254));
  EXPECT_EQ(d.font().family().toStdString(), "MS Sans Serif");
  EXPECT_EQ(d.font().pixelSize(), 11);
  EXPECT_TRUE(d.font().bold());
  EXPECT_EQ(Str(d.GroupBox1->title()), "Text");
  // The labels top to bottom, left to right.
  std::vector<std::pair<QPoint, std::string>> labels;
  for (QLabel* l : d.GroupBox1->findChildren<QLabel*>()) labels.push_back({l->pos(), Str(l->text())});
  // findChildren gives the labels in child order, so they are sorted by row and then by column to
  // compare them as they are read on the screen.
  std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
    return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
  });
  std::vector<std::string> texts;
  for (const auto& l : labels) texts.push_back(l.second);
  const std::string plus = "--------------- plus ---------------";
  EXPECT_EQ(texts, (std::vector<std::string>{"or", "or", plus, "or", "or", plus, "or", "or",
                                             "--------------- but not ---------------", "or", "or"}));
  const char* row_hints[] = {" set 1 case-sensitive, allows wildcards", " set 2 (as well as any in set 1)",
                             " set 3 (as well as any in set 2 && 1)", " set 4 (to be excluded)"};
  for (int n = 0; n < 12; ++n) {
    EXPECT_EQ(d.Edits[n]->objectName().toStdString(), "Edit" + std::to_string(n + 1));
    EXPECT_EQ(Str(d.Edits[n]->statusTip()), row_hints[n / 3]) << n + 1;
    // The twelve boxes stand in four rows of three. Boxes 3, 6 and 9 begin a new row and have no
    // left neighbour to compare with; box 4 must be level with box 3 and to its right.
    if (n % 3) {
      EXPECT_EQ(d.Edits[n]->y(), d.Edits[n - 1]->y());
      EXPECT_GT(d.Edits[n]->x(), d.Edits[n - 1]->x());
    }
  }
  EXPECT_EQ(Str(d.ActivatedCheckBox->text()), "Activated");
  EXPECT_EQ(Str(d.ActivatedCheckBox->toolTip()), "only in effect if Activated is checked");
  EXPECT_EQ(Str(d.FavourCheckBox->text()), "favour.txt");
  EXPECT_EQ(Str(d.FavourCheckBox->toolTip()), "save");
  EXPECT_EQ(Str(d.FavourCheckBox->statusTip()), " save filenames in favour.txt");
  EXPECT_EQ(Str(d.OKBtn->text()), "OK");
  EXPECT_TRUE(d.OKBtn->isDefault());
  EXPECT_EQ(Str(d.CancelBtn->text()), "Cancel");
  EXPECT_EQ(Str(d.HelpBtn->text()), "&Help");
  // favour.txt waits for a change to the texts.
  EXPECT_FALSE(d.FavourCheckBox->isEnabled());
  // Setting the text from code counts as a change, just as typing does.
  d.Edits[10]->setText("x");
  EXPECT_TRUE(d.FavourCheckBox->isEnabled());
  d.HelpBtn->click();
  EXPECT_EQ(HelpContexts(), std::vector<int>{391});
}

TEST_F(SelectBetweenTest, OKStoresTheTwelveStringsAndShowingPutsThemBack) {
  // A filled start shows whether OK really empties the strings whose boxes were cleared.
  for (int n = 1; n <= 12; ++n) SETTEXTSELECTATALLSTRING(static_cast<int16_t>(n), "old");
  EXPECT_TRUE(Open([](TSelectBetweenDlg& d) {
    for (QLineEdit* e : d.Edits) EXPECT_EQ(Str(e->text()), "old");
    EXPECT_TRUE(d.FavourCheckBox->isEnabled());  // showing the texts changed the boxes
    for (QLineEdit* e : d.Edits) e->clear();
    d.Edits[0]->setText("the");
    d.Edits[4]->setText("a");
    d.OKBtn->click();
  }));
  for (int n = 1; n <= 12; ++n) {
    const char* s = GETTEXTSELECTATALLSTRING(static_cast<int16_t>(n));
    // Boxes 0 and 4 are strings 1 and 5. A cleared box is stored as null, not as an empty string.
    const char* want = n == 1 ? "the" : n == 5 ? "a" : nullptr;
    EXPECT_STREQ(s, want) << n;
  }
  EXPECT_FALSE(Open([](TSelectBetweenDlg& d) {
    for (int n = 0; n < 12; ++n) EXPECT_EQ(Str(d.Edits[n]->text()), n == 0 ? "the" : n == 4 ? "a" : "") << n + 1;
    EXPECT_FALSE(d.FavourCheckBox->isChecked());
    d.Edits[2]->setText("lost");
    d.CancelBtn->click();
  }));
  // String 3 belongs to box 2, where "lost" was typed before Cancel.
  EXPECT_EQ(GETTEXTSELECTATALLSTRING(3), nullptr);
}

TEST_F(SelectBetweenTest, ActivatedTakesEffectAtOnceAndFavourTxtIsAskedOnlyWhenItCounts) {
  // The box's click holds even when the dialog is then cancelled.
  EXPECT_FALSE(Open([](TSelectBetweenDlg& d) {
    EXPECT_FALSE(d.ActivatedCheckBox->isChecked());
    d.ActivatedCheckBox->click();
    EXPECT_EQ(GETTEXTSELECTINGATALL(), 1);
    d.CancelBtn->click();
  }));
  EXPECT_EQ(GETTEXTSELECTINGATALL(), 1);

  const struct {
    const char* what;
    const char* text;  // Edit7
    bool activated, favour;
    // The question needs all three: a text in a box, Activated checked and favour.txt checked.
    // Each later row takes away one of them.
    bool asked;
  } cases[] = {
      {"asked", "word", true, true, true},
      {"no texts", "", true, true, false},
      {"not activated", "word", false, true, false},
      {"favour unchecked", "word", true, false, false},
  };
  for (const auto& c : cases) {
    // Starts at 1 so that a 0 afterwards proves that OK cleared it.
    SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
    // Drops the dialogs recorded by the previous case, so the count below is for this case alone.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({"Yes"});
    EXPECT_TRUE(Open([&](TSelectBetweenDlg& d) {
      // The switch carries over between cases: "favour unchecked" opens with the box off, because
      // "not activated" left 0 behind.
      EXPECT_EQ(d.ActivatedCheckBox->isChecked(), GETTEXTSELECTINGATALL() != 0);
      for (QLineEdit* e : d.Edits) e->clear();
      d.Edits[6]->setText(c.text);
      d.ActivatedCheckBox->setChecked(c.activated);
      d.FavourCheckBox->setChecked(c.favour);
      d.OKBtn->click();
    }));
    EXPECT_EQ(GETTEXTSELECTINGATALL(), c.activated ? 1 : 0) << c.what;
    EXPECT_EQ(GETSAVINGFOUNDTEXTFILESASFAVOURITES(), c.asked ? 1 : 0) << c.what;
    // Must stop the test on a mismatch, since the first record is read next.
    ASSERT_EQ(RecordedDialogs().size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) {
      EXPECT_EQ(RecordedDialogs()[0].help_context, 464);
      EXPECT_EQ(RecordedDialogs()[0].text.substr(0, 45), "Save any filenames meeting these requirements");
    }
  }
}

}  // namespace
}  // namespace quill::qdeck::test
