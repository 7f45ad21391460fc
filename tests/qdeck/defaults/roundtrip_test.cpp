// Round trip: a store in any state is saved, read into a fresh store and
// saved again; the two files are byte for byte the same, every written value
// comes back, and the lines outside the written keys keep their bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "DefaultsTestEnv.h"
#include "SavedFile.h"
#include "WrittenKeys.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ReadDefaults.h"
#include "qdeck/defaults/SaveDefaults.h"
#include "qdeck/sortorders/Languages.h"

namespace quill::qdeck::test {
namespace {

// The same file is C:\QUILL\QDECK.INI to the program. WriteC and ReadC take the path below drive
// C.
const char* kIni = "quill/QDECK.INI";
// The line ends are mixed on purpose of the comparison below: "show set column" ends in a bare \n
// and the others in \r\n, and the last loop of the test compares line ends as well as text.
const char* kStart =
    "; the user's own notes\r\n"
    "[NETWORK]\r\n"
    "prohibited drives=AB\r\n"
    "[LINESCAN]\r\n"
    "show set column=YES\n"
    "default extension=.OLD\r\n"
    "[CLEAVON]\r\n"
    "end of text marker=[EOT]\r\n"
    "[TAGS]\r\n"
    "select between texts=NO\r\n";

// Within one build a seed gives the same run of draws, so a failing seed can be replayed. Adding,
// removing or moving a draw changes every later value of that seed.
class Random {
 public:
  explicit Random(unsigned seed) : g_(seed) {}
  // Both ends are included, and lo must not be above hi.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
  bool Bool() { return Int(0, 1) == 1; }
  uint16_t Word() { return uint16_t(Int(0, 65535)); }
  std::string Text(const char* alphabet, int min_len, int max_len) {
    int n = Int(min_len, max_len);
    std::string s;
    // The alphabet must not be empty, since the upper bound would then be -1, below the lower
    // bound of 0.
    for (int i = 0; i < n; ++i) s.push_back(alphabet[Int(0, int(std::strlen(alphabet)) - 1)]);
    return s;
  }
  // The result refers into v, which must not be empty. Where a braced list is passed, the vector
  // is a temporary that lives only to the end of the full expression, so the result has to be used
  // up in the same statement.
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[size_t(Int(0, int(v.size()) - 1))]; }
  // The exponent is drawn evenly, not the value, so each power of ten is equally likely. With
  // (-18, 0) a value near 1E-15 comes as often as one near 0.1, while an even draw from 0 to 1
  // would land above 0.1 nine times in ten.
  double LogUniform(double lo_exp, double hi_exp) {
    return std::pow(10.0, std::uniform_real_distribution<double>(lo_exp, hi_exp)(g_));
  }

 private:
  std::mt19937 g_;
};

// Expects a store that SetUp has just reset: the settings behind an r.Bool() are sometimes left
// alone, so their unset state makes the round trip too.
void RandomStore(Random& r) {
  // The save writes the browser only when it names an existing file, so the file is made whether
  // or not the setting is drawn.
  WriteC("apps/browser", "");
  if (r.Bool()) SETINTERNETBROWSER("C:\\APPS\\BROWSER");
  ShowHelpAutomatically = r.Bool();
  SETRETRIEVELASTFILE(r.Bool());
  SETDEFAULTNUMBERING(r.Bool());
  SETPRINTBLACKANDWHITE(r.Bool());
  for (int i = 0; i < 14; ++i) {
    // Text colours sit at 0 to 13 and their backgrounds 20 places higher, at 20 to 33. Each is a
    // 24-bit value.
    WorkingColours[i] = uint32_t(r.Int(0, 0xFFFFFF));
    WorkingColours[20 + i] = uint32_t(r.Int(0, 0xFFFFFF));
  }
  if (r.Bool()) SETDEFAULTTEXTDIR(("C:\\T" + std::to_string(r.Int(0, 99))).c_str());
  for (uint8_t tool : {0, 1, 2})
    if (r.Bool()) SETDEFAULTDIR(tool, ("C:\\D" + std::to_string(r.Int(0, 99)) + "\\SUB").c_str());
  // The type is named because T can't be deduced from a braced list.
  SETFONTFAMILY(r.Pick<std::string>({"Arial,8", "Courier New,10", "Times New Roman,12"}).c_str());
  for (uint8_t list : {0, 1, 2})
    if (r.Bool()) SETSTOPFILENAME(list, ("C:\\S" + std::to_string(r.Int(0, 99)) + ".STP").c_str());
  if (r.Bool()) SETTAGFILENAME("C:\\TAGS.TXT");
  if (r.Bool()) SETTAGTRANSLATEFILENAME("C:\\TRANS.TXT");
  if (r.Bool()) SETMATCHLISTFILENAME("C:\\MATCH.TXT");
  // A length of 0 is allowed here, so the empty text gets its turn as well.
  SETSECTIONCUTSTART(1, r.Text("<>/abcHEAD", 0, 30).c_str());
  SETSECTIONCUTEND(1, r.Text("<>/abcHEAD", 0, 30).c_str());
  SETCUTTING_SECTION(r.Bool());

  TTextSettings* ts = GETTEXTSETTINGS();
  // These are copied with strcpy, which checks no bounds: the longest draw, 20 characters and the
  // closing NUL, has to fit the fields of TTextSettings.
  std::string tags = r.Text("<>*,abc/", 1, 20), letters = r.Text("-'abc0123", 1, 20);
  std::strcpy(ts->TagsToIgnore, tags.c_str());
  std::strcpy(ts->AcceptableLetters, letters.c_str());
  ts->IgnoreTags = r.Bool();
  uint8_t language = uint8_t(r.Int(0, 52));
  ts->Language = language;
  // The code page is not drawn by itself but follows from the language: 0 and 41 to 52 take 1252,
  // and 1 to 40 take the page of their family.
  ts->CodePage = (language == 0 || language >= 41) ? 1252 : FamilyToCodePage(LanguageToFamily(language));
  ts->CodePageFamily = LanguageToFamily(language);
  ts->HyphenSeparatesWords = r.Bool();
  ts->NumbersIncluded = r.Bool();
  const std::vector<std::string> markers = {"<Enter>", "</h#>", "<Tab>", "</p>", "*", ".?", "<Enter><Enter>", "<h1>"};
  // The store holds markers in their inner form, not as displayed: "</h\x18>\r\n" in the store is
  // "</h#><Enter>" in the file. The display texts are therefore converted before they are copied.
  std::strcpy(ts->EndOfHeading, DisplayToMarker(r.Pick(markers).c_str()));
  std::strcpy(ts->EndOfParagraph, DisplayToMarker(r.Pick(markers).c_str()));
  GETCONCSAVEREC()->TextFormat = uint8_t(r.Int(0, 2));
  SETDEFAULTTEXTSPECS(r.Pick<std::string>({"*.TXT", "*.TXT;*.HTM", "A*.DOC"}).c_str());

  const char* letters_only = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SETTOOLEXTENSION(1, ("." + r.Text(letters_only, 3, 3)).c_str());
  SETTOOLEXTENSION(2, ("." + r.Text(letters_only, 3, 3)).c_str());
  SETTOOLEXTENSION(0, ("." + r.Text(letters_only, 3, 3)).c_str());
  SETKWDBEXTENSION(("." + r.Text(letters_only, 3, 3)).c_str());
  SETDEFAULTSEARCHWORD(r.Text("abcxyz*?#'", 1, 20).c_str());
  SETDEFAULTEXCLUSIONWORD(r.Text("abcxyz*?#'", 1, 20).c_str());
  SETDEFAULTCONTEXTWORD(r.Text("abcxyz*?#'", 1, 20).c_str());
  SETDEFAULTCONCLINESWANTED(r.Word());
  // Two sort keys of 0 to 15 share one word, the first in the low byte: 15 and 13 give 15 + 13 *
  // 256 = 3343.
  SETDEFAULTSORT(uint16_t(r.Int(0, 15) | (r.Int(0, 15) << 8)));
  SETDEFAULTBLANKING(r.Bool());
  SETDEFAULTSEEKCOLLOCATES(r.Bool());
  SETDEFAULTCOLLOCMINLENGTH(uint8_t(r.Int(0, 255)));
  SETDEFAULTCOLLOCMINFREQ(r.Word());
  // Inside braces the two draws are evaluated from left to right, so the left horizon gets the
  // first one.
  SETDEFAULTCOLLOCHORIZONS({r.Word(), r.Word()});
  SETDEFAULTCONTEXTHORIZONS({r.Word(), r.Word()});
  SETCONCCHARSINSAVEAS(r.Word());

  SETMAXKEYWORDS(r.Word());
  SETMINKEYWORDSFREQ(r.Word());
  // One time in ten the value is exactly 0.05, otherwise it lies anywhere from 1E-18 to 1.
  SETMIN_X2(r.Int(0, 9) == 0 ? 0.05 : r.LogUniform(-18, 0));
  SETKWPLOTGREYPERCENT(r.Int(0, 1000) / 10.0);
  SETKEYNESSPROC(uint8_t(r.Int(0, 1)));
  SETMINKWDBFREQ(r.Word());
  SETMINIMUMASSOCIATEFREQUENCY(r.Word());

  SETMINIMUMWORDLENGTH(r.Word());
  SETMAXIMUMWORDLENGTH(r.Word());
  SETMINIMUMWORDFREQUENCY(r.Word());
  // The two halves are joined as unsigned and only then made signed, so negative values occur too:
  // 65535 and 65531 give -5.
  SETMAXIMUMWORDFREQUENCY(int32_t(uint32_t(r.Int(0, 65535)) << 16 | r.Word()));
  SETTOKENLIMIT(r.Word());
  SETISDOUBLINGWORDS(r.Bool());
  SETWORDCLUSTERSIZE(r.Word());
  SETCLOSE_STATWINDOW(r.Bool());
  SETCUTLOWCASE(r.Bool());

  TMutualInfoSettings mi;
  // The record is read first so that any field not drawn below goes back with the value the store
  // had.
  GETMUTUALINFOSETTINGS(&mi);
  mi.ComputeLog2 = r.Bool();
  mi.IgnoreBreaks = r.Bool();
  mi.LeftHorizon = int16_t(r.Word());
  mi.RightHorizon = int16_t(r.Word());
  mi.MinFrequency = int32_t(uint32_t(r.Int(0, 65535)) << 16 | r.Word());
  // Either sign, with a size from 1E-8 to 1E20, rounded to float.
  mi.MinMutualInfo = float((r.Bool() ? -1 : 1) * r.LogUniform(-8, 20));
  // 0.1 has no exact float, which makes it a good probe of the written digits.
  mi.MaxPercent = r.Bool() ? 0.1f : float(r.LogUniform(-3, 2));
  SETMUTUALINFOSETTINGS(&mi);
}

std::string Real(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}
std::string S(const char* s) { return s ? s : "(null)"; }
// The first byte holds the length and the text starts at the second: 3, 'a', 'b', 'c' gives "abc".
std::string Short(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Every written value as the store and the Controller hold it.
std::vector<std::string> Snapshot() {
  std::vector<std::string> v;
  // The name goes into the entry so that a failed comparison shows which setting differs.
  auto add = [&](const std::string& name, const std::string& value) { v.push_back(name + "=" + value); };
  add("browser", S(GETINTERNETBROWSER()));
  add("help", std::to_string(ShowHelpAutomatically));
  add("restore", std::to_string(GETRETRIEVELASTFILE()));
  add("numbering", std::to_string(GETDEFAULTNUMBERING()));
  add("bw", std::to_string(PRINTSBLACKANDWHITE()));
  for (int i = 0; i < 14; ++i)
    add("colour" + std::to_string(i), std::to_string(WorkingColours[i]) + "/" + std::to_string(WorkingColours[20 + i]));
  add("texts", S(GETDEFAULTTEXTDIR()));
  for (uint8_t t : {0, 1, 2}) add("dir" + std::to_string(t), S(GETDEFAULTDIR(t)));
  add("font", S(GETFONTFAMILY()));
  for (uint8_t l : {0, 1, 2}) add("stop" + std::to_string(l), S(GETSTOPFILENAME(l)));
  add("tagfile", S(GETTAGFILENAME()));
  add("transfile", S(GETTAGTRANSLATEFILENAME()));
  add("trans", std::to_string(ARETAGTRANSLATIONSWANTED()));
  add("cutstart", S(GETSECTIONCUTSTART(1)));
  add("cutend", S(GETSECTIONCUTEND(1)));
  add("cutting", std::to_string(GETCUTTING_SECTION()));
  const TTextSettings* ts = GETTEXTSETTINGS();
  add("ignore", ts->TagsToIgnore);
  add("ignoretags", std::to_string(ts->IgnoreTags));
  add("language", std::to_string(ts->Language));
  add("codepage", std::to_string(ts->CodePage));
  add("hyphen", std::to_string(ts->HyphenSeparatesWords));
  add("numbers", std::to_string(ts->NumbersIncluded));
  add("letters", ts->AcceptableLetters);
  add("endhead", ts->EndOfHeading);
  add("endpara", ts->EndOfParagraph);
  add("format", std::to_string(GETCONCSAVEREC()->TextFormat));
  add("specs", S(GETDEFAULTTEXTSPECS()));
  for (uint8_t t : {0, 1, 2}) add("ext" + std::to_string(t), S(GETTOOLEXTENSION(t)));
  add("kwdb", S(GETKWDBEXTENSION()));
  add("search", Short(GETDEFAULTSEARCHWORD()));
  add("exclude", Short(GETDEFAULTEXCLUSIONWORD()));
  add("context", Short(GETDEFAULTCONTEXTWORD()));
  add("lines", std::to_string(GETDEFAULTCONCLINESWANTED()));
  add("sort", std::to_string(GETDEFAULTSORT()[0]) + "," + std::to_string(GETDEFAULTSORT()[1]));
  add("blank", std::to_string(GETDEFAULTBLANKING()));
  add("seek", std::to_string(GETDEFAULTSEEKCOLLOCATES()));
  add("minlen", std::to_string(GETDEFAULTCOLLOCMINLENGTH()));
  add("minfreq", std::to_string(GETDEFAULTCOLLOCMINFREQ()));
  add("colloc", std::to_string(GETDEFAULTCOLLOCHORIZONS()->Left) + "," + std::to_string(GETDEFAULTCOLLOCHORIZONS()->Right));
  add("contexth", std::to_string(GETDEFAULTCONTEXTHORIZONS()->Left) + "," + std::to_string(GETDEFAULTCONTEXTHORIZONS()->Right));
  add("chars", std::to_string(GETCONCCHARSINSAVEAS()));
  add("match", S(GETMATCHLISTFILENAME()));
  add("maxkw", std::to_string(GETMAXKEYWORDS()));
  add("minkw", std::to_string(GETMINKEYWORDSFREQ()));
  add("keyness", std::to_string(GETKEYNESSPROC()));
  add("minkwdb", std::to_string(GETMINKWDBFREQ()));
  add("assoc", std::to_string(GETMINIMUMASSOCIATEFREQUENCY()));
  add("minwl", std::to_string(GETMINIMUMWORDLENGTH()));
  add("maxwl", std::to_string(GETMAXIMUMWORDLENGTH()));
  add("minwf", std::to_string(GETMINIMUMWORDFREQUENCY()));
  add("maxwf", std::to_string(GETMAXIMUMWORDFREQUENCY()));
  add("token", std::to_string(GETTOKENLIMIT()));
  add("doubling", std::to_string(ISDOUBLINGWORDS()));
  add("cluster", std::to_string(GETWORDCLUSTERSIZE()));
  add("closestats", std::to_string(GETCLOSE_STATWINDOW()));
  add("cutlow", std::to_string(GETCUTLOWCASE()));
  TMutualInfoSettings mi;
  GETMUTUALINFOSETTINGS(&mi);
  add("log2", std::to_string(mi.ComputeLog2));
  add("breaks", std::to_string(mi.IgnoreBreaks));
  add("mih", std::to_string(mi.LeftHorizon) + "," + std::to_string(mi.RightHorizon));
  add("mifreq", std::to_string(mi.MinFrequency));
  // Nine significant digits tell any two floats apart, so equal texts here mean equal values.
  add("mi", Real(mi.MinMutualInfo, 9));
  add("percent", Real(mi.MaxPercent, 9));
  return v;
}

class RoundTripTest : public DefaultsTest {};

TEST_F(RoundTripTest, SaveReadSaveGivesTheSameFileAndStore) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The framework has already called SetUp once for the test. It runs again for each seed, and
    // once more before the reading half, so it has to bear repeated calls without a TearDown
    // between them.
    SetUp();
    WriteC(kIni, kStart);
    Random r(seed);
    RandomStore(r);
    ASSERT_EQ(SaveDefaults().status, SaveDefaultsResult::kSaved);
    const std::string first = ReadC(kIni);
    // Taken after the save, so it shows the store as the save left it.
    const std::vector<std::string> before = Snapshot();
    // These two reals are not in the snapshot, because they are compared with a tolerance and not
    // as text.
    const double p_before = GETMIN_X2(), grey_before = GETKWPLOTGREYPERCENT();

    SetUp();  // a fresh store, fresh drives, the same file
    WriteC(kIni, first);
    // The second save needs the browser file again. Without it the key would be left out and the
    // two files would differ.
    WriteC("apps/browser", "");
    ReadDefaults();
    const std::vector<std::string> after = Snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    // The reals within their written precision.
    EXPECT_NEAR(GETMIN_X2(), p_before, p_before * 1e-10);
    // The p value above gets a relative tolerance because it can be as small as 1E-18, where a
    // fixed one would accept nearly anything. The grey is a tenth between 0 and 100, so a fixed
    // 1e-9 is far finer than its steps.
    EXPECT_NEAR(GETKWPLOTGREYPERCENT(), grey_before, 1e-9);
    ASSERT_EQ(SaveDefaults().status, SaveDefaultsResult::kSaved);
    EXPECT_EQ(ReadC(kIni), first);
    // The backup is the file as it stood before the second save, which is the text written back
    // above.
    EXPECT_EQ(ReadC("quill/QDECK.BAK"), first);

    auto kept = LinesOutside(kStart, WrittenKeys());
    auto now = LinesOutside(first, WrittenKeys());
    ASSERT_GE(now.size(), kept.size());
    // j never goes back, so the kept lines must turn up in their old order, with new lines allowed
    // between them. Once a line is not found j stays at the end, and every kept line after it is
    // reported as lost too.
    for (size_t i = 0, j = 0; i < kept.size(); ++i) {
      while (j < now.size() && (now[j].text != kept[i].text || now[j].eol != kept[i].eol)) ++j;
      EXPECT_LT(j, now.size()) << "lost: " << kept[i].text;
    }
  }
}

}  // namespace
}  // namespace quill::qdeck::test
