// The export table: every name with its fixed ordinal, and the library's
// dynamic symbols are exactly the listed names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "lexpool.h"

// Checks that the library's ordinal table, its dynamic symbols and the export list files agree on
// the names. The first test indexes the table by name, then compares it with kExpected, with dlsym
// and with the lookup by ordinal. The second runs nm on the loaded library and compares the result
// with the names read by ListedNames. A new export with an ordinal therefore has to enter the
// table, kExpected and a list file together. The function declared here is written in C, hence the
// C linkage, and the last test calls it.
extern "C" int lexpool_header_c_check(void);

namespace {

// One export and the ordinal it must keep. The rows are held apart from the library's own table,
// so a renumbering there fails the test instead of changing both sides.
struct Expected {
  const char* name;
  uint16_t ordinal;
};

// The settings operations and the library's life cycle; the other exports
// join with their parts of the library.
const Expected kExpected[] = {
    {"CLEARUPHEAP", 8},
    {"CLOSESAVINGFOUNDTEXTFILE", 9},
    {"DEFAULTCOLUMNSLINESCAN", 10},
    {"DEFAULTCOLUMNSSALIENTA", 11},
    {"DEFAULTCOLUMNSTALLYREX", 12},
    {"GETCLOSE_STATWINDOW", 17},
    {"GETCONCCHARSINSAVEAS", 18},
    {"GETCONCSAVEREC", 19},
    {"GETLINESCANPARAM", 20},
    {"GETCUTLOWCASE", 23},
    {"GETCUTSTARTOFTEXTLINE", 24},
    {"GETCUTTING_SECTION", 25},
    {"GETDEFAULTBLANKING", 26},
    {"GETDEFAULTCOLLOCHORIZONS", 27},
    {"GETDEFAULTCOLLOCMINFREQ", 28},
    {"GETDEFAULTCOLLOCMINLENGTH", 29},
    {"GETDEFAULTCOLOURS", 30},
    {"GETDEFAULTCONCLINESWANTED", 31},
    {"GETDEFAULTCONTEXTHORIZONS", 32},
    {"GETDEFAULTCONTEXTWORD", 33},
    {"GETDEFAULTEXCLUSIONWORD", 35},
    {"GETDEFAULTFILEMANAGER", 36},
    {"GETDEFAULTKWDISPLAY", 37},
    {"GETDEFAULTNUMBERING", 38},
    {"GETDEFAULTSEARCHWORD", 39},
    {"GETDEFAULTSEEKCOLLOCATES", 40},
    {"GETDEFAULTSORT", 41},
    {"GETDEFAULTTEXTDIR", 42},
    {"GETDEFAULTTEXTSPECS", 43},
    {"GETEXACTWORDLENGTH", 44},
    {"GETFAVOURITETEXTFILESFILENAME", 46},
    {"GETFONTFAMILY", 47},
    {"GETGRIDHEADINGSPTR", 49},
    {"GETINTERNETBROWSER", 50},
    {"GETKWPLOTGREYPERCENT", 52},
    {"GETKEYNESSPROC", 53},
    {"GETLASTFILENAME", 54},
    {"GETLEMMAFILENAME", 55},
    {"GETLEMMAMATCHACTIONWANTED", 56},
    {"GETLEMMACOLLPTR", 57},
    {"GETLOGFONT", 58},
    {"GETMATCHACTIONWANTED", 59},
    {"GETMATCHBASIS", 60},
    {"GETMATCHFIFTYCHAR", 61},
    {"GETMATCHLISTFILENAME", 62},
    {"GETMATCHCOLLPTR", 63},
    {"GETMAXKEYWORDS", 64},
    {"GETMAXIMUMPRINTFREQUENCY", 65},
    {"GETMAXIMUMWORDFREQUENCY", 66},
    {"GETMAXIMUMWORDLENGTH", 67},
    {"GETMINKWDBFREQ", 68},
    {"GETMINKEYWORDSFREQ", 69},
    {"GETMIN_X2", 70},
    {"GETMINIMUMASSOCIATEFREQUENCY", 71},
    {"GETMINIMUMPRINTFREQUENCY", 72},
    {"GETMINIMUMWORDFREQUENCY", 73},
    {"GETMINIMUMWORDLENGTH", 74},
    {"GETMUTUALINFOSETTINGS", 75},
    {"GETPARSEINPUTPCHAR", 77},
    {"GETPHRASEOPTIONS", 78},
    {"GETPRINTCONFIRMATION", 79},
    {"GETRANDOMRANGE", 80},
    {"GETRANDOMISING", 81},
    {"GETRETRIEVELASTFILE", 82},
    {"GETSAVINGFILEORDERINDEX", 83},
    {"GETSAVINGFOUNDTEXTFILESASFAVOURITES", 84},
    {"GETSAVINGTALLYREXINDEX", 85},
    {"GETSECTIONCUTEND", 86},
    {"GETSECTIONCUTSTART", 87},
    {"GETCLEAVONEOTMARKER", 88},
    {"GETSTOPFILENAME", 89},
    {"GETTAGFILENAME", 93},
    {"GETTAGTRANSLATEFILENAME", 95},
    {"GETTEXTSELECTATALLSTRING", 106},
    {"GETTEXTSELECTWITHINENDSTRING", 107},
    {"GETTEXTSELECTWITHINSTARTSTRING", 108},
    {"GETTEXTSELECTINGATALL", 109},
    {"GETTEXTSELECTINGWITHIN", 110},
    {"GETTEXTSETTINGS", 111},
    {"GETTHISTEXTFILEWANTED", 112},
    {"GETTOKENLIMIT", 113},
    {"GETTOTALBYTES", 116},
    {"GETWORDCLUSTERSIZE", 118},
    {"GETTALLYREXINDEXFILENAME", 119},
    {"GETLEXPOOLVERSION", 121},
    {"GETTALLYREXCASESENSITIVE", 122},
    {"GETTALLYREXINDEXHIGHFREQNUM", 123},
    {"ISCONCFILENAMEWANTED", 126},
    {"ISDOUBLINGWORDS", 127},
    {"OPENEDSAVINGFOUNDTEXTFILE", 135},
    {"PRINTSBLACKANDWHITE", 136},
    {"SETALLSETTINGSDONE", 137},
    {"SETCLOSE_STATWINDOW", 140},
    {"SETCOLOURSDONE", 141},
    {"SETCONCCHARSINSAVEAS", 142},
    {"SETCONCFILENAMEWANTED", 143},
    {"SETCONCSAVEREC", 144},
    {"SETLINESCANPARAM", 145},
    {"SETCUTLOWCASE", 148},
    {"SETCUTSTARTOFTEXTLINE", 149},
    {"SETCUTTING_SECTION", 150},
    {"SETDEFDIRDONE", 151},
    {"SETDEFAULTBLANKING", 152},
    {"SETDEFAULTCOLLOCHORIZONS", 153},
    {"SETDEFAULTCOLLOCMINFREQ", 154},
    {"SETDEFAULTCOLLOCMINLENGTH", 155},
    {"SETDEFAULTCOLOURS", 156},
    {"SETDEFAULTCONCLINESWANTED", 157},
    {"SETDEFAULTCONTEXTHORIZONS", 158},
    {"SETDEFAULTCONTEXTWORD", 159},
    {"SETDEFAULTEXCLUSIONWORD", 161},
    {"SETDEFAULTKWDISPLAY", 162},
    {"SETDEFAULTNUMBERING", 163},
    {"SETDEFAULTSEARCHWORD", 164},
    {"SETDEFAULTSEEKCOLLOCATES", 165},
    {"SETDEFAULTSORT", 166},
    {"SETDEFAULTTEXTDIR", 167},
    {"SETDEFAULTTEXTSPECS", 168},
    {"SETDEFAULTFILEMANAGER", 169},
    {"SETEXACTWORDLENGTH", 170},
    {"SETFAVOURITETEXTFILESFILENAME", 171},
    {"SETFONTDONE", 172},
    {"SETFONTFAMILY", 173},
    {"SETGRIDHEADINGSPTR", 175},
    {"SETINTERNETBROWSER", 176},
    {"SETISDOUBLINGWORDS", 177},
    {"SETKWPLOTGREYPERCENT", 179},
    {"SETKEYNESSPROC", 180},
    {"SETLASTFILENAME", 181},
    {"SETLEMMAFILENAME", 182},
    {"SETLEMMAMATCHACTIONWANTED", 183},
    {"SETLEMMACOLLPTR", 184},
    {"SETLOGFONT", 185},
    {"SETMATCHACTIONWANTED", 186},
    {"SETMATCHBASIS", 187},
    {"SETMATCHFIFTYCHAR", 188},
    {"SETMATCHLISTFILENAME", 189},
    {"SETMATCHCOLLPTR", 190},
    {"SETMAXKEYWORDS", 191},
    {"SETMAXIMUMPRINTFREQUENCY", 192},
    {"SETMAXIMUMWORDFREQUENCY", 193},
    {"SETMAXIMUMWORDLENGTH", 194},
    {"SETMINKWDBFREQ", 195},
    {"SETMINKEYWORDSFREQ", 196},
    {"SETMIN_X2", 197},
    {"SETMINIMUMASSOCIATEFREQUENCY", 198},
    {"SETMINIMUMPRINTFREQUENCY", 199},
    {"SETMINIMUMWORDFREQUENCY", 200},
    {"SETMINIMUMWORDLENGTH", 201},
    {"SETMUTUALINFOSETTINGS", 202},
    {"SETPARSEINPUTPCHAR", 203},
    {"SETPHRASEOPTIONS", 204},
    {"SETPRINTBLACKANDWHITE", 205},
    {"SETPRINTCONFIRMATION", 206},
    {"SETRANDOMRANGE", 207},
    {"SETRANDOMISING", 208},
    {"SETRETRIEVELASTFILE", 209},
    {"SETSAVINGFILEORDERINDEX", 210},
    {"SETSAVINGFOUNDTEXTFILESASFAVOURITES", 211},
    {"SETSAVINGTALLYREXINDEX", 212},
    {"SETSECTIONCUTEND", 213},
    {"SETSECTIONCUTSTART", 214},
    {"SETCLEAVONEOTMARKER", 215},
    {"SETSTOPFILENAME", 216},
    {"SETTAGFILENAME", 218},
    {"SETTAGTRANSLATEFILENAME", 219},
    {"SETTEXTSELECTATALLSTRING", 222},
    {"SETTEXTSELECTWITHINENDSTRING", 223},
    {"SETTEXTSELECTWITHINSTARTSTRING", 224},
    {"SETTEXTSELECTINGATALL", 225},
    {"SETTEXTSELECTINGWITHIN", 226},
    {"SETTEXTSETTINGS", 227},
    {"SETTOKENLIMIT", 228},
    {"SETTOTALBYTES", 230},
    {"SETWORDCLUSTERSIZE", 232},
    {"SETTALLYREXINDEXFILENAME", 233},
    {"SETTALLYREXCASESENSITIVE", 234},
    {"SETTALLYREXINDEXHIGHFREQNUM", 235},
    // The tool registry.
    {"GETBUTTONBITMAP", 14},
    {"GETBUTTONOPTIONS", 15},
    {"GETCALLINGTOOL", 16},
    {"GETCURRENTENTRIES", 21},
    {"GETCURRENTLIST", 22},
    {"GETDEFAULTDIR", 34},
    {"GETEXTRABUTTONBITMAP", 45},
    {"GETFULLTOOLNAME", 48},
    {"GETKWDBEXTENSION", 51},
    {"GETOUTLINEBITMAP", 76},
    {"GETTOOLBITMAP", 114},
    {"GETTOOLEXTENSION", 115},
    {"GETWND", 117},
    {"SETBUTTONOPTIONS", 138},
    {"SETCALLINGTOOL", 139},
    {"SETCURRENTENTRIES", 146},
    {"SETCURRENTLIST", 147},
    {"SETDEFAULTDIR", 160},
    {"SETFULLTOOLNAME", 174},
    {"SETKWDBEXTENSION", 178},
    {"SETTOOLEXTENSION", 229},
    {"SETWND", 231},
    // The list files.
    {"ARETAGTRANSLATIONSWANTED", 4},
    {"ARETAGSWANTED", 5},
    {"CHECKADDITIONSTOTAGCOLL", 6},
    {"GETSTOPWANTED", 90},
    {"GETTAGCOLLECTIONWORD", 92},
    {"GETTAGTRANSLATECOLLECTIONWORD", 94},
    {"ISINSTOPWORDS", 128},
    {"ISINTAGTRANSLATEWORDS", 129},
    {"ISINTAGWORDS", 130},
    {"N_STOPWORDS", 131},
    {"N_TAGTRANSLATEWORDS", 132},
    {"N_TAGWORDS", 133},
    {"SETSTOPWANTED", 217},
    {"SETTAGTRANSLATEWANTED", 220},
    {"SETTAGWANTED", 221},
    // The text collection.
    {"ADDTOTEXTDIRCOLLECTION", 1},
    {"ADDTOTEXTNAMECOLLECTION", 2},
    {"ALREADYINTEXTNAMECOLLECTION", 3},
    {"CLEARTEXTCOLLECTIONS", 7},
    {"GETTEXTCOLLCOUNT", 96},
    {"GETTEXTCOLLFILEDETAILS", 97},
    {"GETTEXTCOLLFILESIZE", 98},
    {"GETTEXTCOLLFILEWORDS", 99},
    {"GETTEXTCOLLFULLFILENAME", 100},
    {"GETTEXTCOLLNUM", 101},
    {"GETTEXTCOLLSHORTFILENAME", 102},
    {"GETTEXTDIRCOUNT", 103},
    {"GETTEXTDIRNAME", 104},
    {"GETTEXTDIRNUM", 105},
    {"INITTEXTCOLLECTIONS", 125},
    // Text reader and tag scanner.
    {"FILEREADOK", 13},
    {"GETTAGBUFFERINFO", 91},
    {"GOTABUFFERFUL", 124},
    {"N_TAGS_FOUND_IN_THIS_BUFFERFUL", 134},
    {"TEXTFILEDATA", 236},
    {"TEXTFILE_CLOSE", 237},
    {"TEXTFILE_JUMP_BACK", 238},
    {"TEXTFILE_JUMP_TO", 239},
    {"WEP", 240},
};

// Works in two passes: the first checks the table by itself (unique names, unique and rising
// ordinals, range), the second looks up each expected row in it. The ordinals 1 to 240 without 120
// make 239 numbers, and kExpected has a row for each of them.
TEST(ExportTable, EveryNameHasItsOrdinal) {
  size_t count = 0;
  const LexpoolOrdinal* table = lexpool_ordinal_table(&count);
  // Must stop the test on null, since the loop below reads through the pointer.
  ASSERT_NE(table, nullptr);
  // Holds pointers into the library's table, not copies of its rows.
  std::map<std::string, const LexpoolOrdinal*> by_name;
  std::set<uint16_t> ordinals;
  for (size_t i = 0; i < count; ++i) {
    // emplace reports false in second when the name is already there, and the first row then stays
    // in the map.
    EXPECT_TRUE(by_name.emplace(table[i].Name, &table[i]).second) << "twice: " << table[i].Name;
    EXPECT_TRUE(ordinals.insert(table[i].Ordinal).second) << "ordinal twice: " << table[i].Ordinal;
    EXPECT_GE(table[i].Ordinal, 1);
    EXPECT_LE(table[i].Ordinal, 240);
    EXPECT_NE(table[i].Ordinal, 120) << "120 is unassigned";
    // The first row has no predecessor to compare with.
    if (i > 0) {
      EXPECT_LT(table[i - 1].Ordinal, table[i].Ordinal) << "the table is in ordinal order";
    }
  }
  for (const Expected& e : kExpected) {
    auto it = by_name.find(e.name);
    // Has to be an ASSERT: the lines below dereference the iterator, which is not allowed for
    // end().
    ASSERT_NE(it, by_name.end()) << e.name;
    EXPECT_EQ(it->second->Ordinal, e.ordinal) << e.name;
    // RTLD_DEFAULT searches the program and the libraries loaded with it in the usual order, so
    // the library has to be visible in the global scope for the name to be found.
    void* sym = dlsym(RTLD_DEFAULT, e.name);
    // Needed besides the comparisons below, because a null entry in the table would equal a null
    // symbol and pass them.
    EXPECT_NE(sym, nullptr) << e.name;
    EXPECT_EQ(reinterpret_cast<void*>(it->second->Proc), sym) << e.name;
    // This is the third way to the same function: by table row, by name and by ordinal must all
    // give one address.
    EXPECT_EQ(reinterpret_cast<void*>(lexpool_proc_by_ordinal(e.ordinal)), sym) << e.name;
  }
  // The loop has shown that the expected names are in the table; equal counts then rule out a row
  // that kExpected does not have.
  EXPECT_EQ(count, sizeof kExpected / sizeof kExpected[0]);
  // The gap at 120 and the numbers just outside the range, 0 and 241, must answer null and not a
  // neighbouring function.
  EXPECT_EQ(lexpool_proc_by_ordinal(120), nullptr);
  EXPECT_EQ(lexpool_proc_by_ordinal(0), nullptr);
  EXPECT_EQ(lexpool_proc_by_ordinal(241), nullptr);
}

// Collects the names from the list files, whose paths are joined by colons in
// LEXPOOL_EXPORT_LISTS. A file has one name a line; blank lines and lines starting with "#" are
// skipped. All files fill one set, so a name that stands in two of them is reported just like one
// repeated within a file.
std::set<std::string> ListedNames() {
  std::set<std::string> names;
  std::stringstream lists(LEXPOOL_EXPORT_LISTS);
  std::string file;
  while (std::getline(lists, file, ':')) {
    std::ifstream in(file);
    // A file that cannot be opened is reported here and adds no names, as the read loop then ends
    // at once; the other files are still read.
    EXPECT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line)) {
      // The carriage return counts as white space, so lists with CRLF line ends give the same
      // names.
      auto b = line.find_first_not_of(" \t\r");
      // The test for npos must come first, because it is no valid index into the line.
      if (b == std::string::npos || line[b] == '#') continue;
      // Cannot be npos here, as the search from the front has already found a character.
      auto e = line.find_last_not_of(" \t\r");
      // Both ends are inclusive, hence the + 1: in "  GETWND " b is 2 and e is 7, which gives the
      // 6 characters of the name.
      EXPECT_TRUE(names.insert(line.substr(b, e - b + 1)).second) << "listed twice: " << line;
    }
  }
  return names;
}

// Compares in both directions: a symbol that is exported but not listed fails, and so does a
// listed name that is not exported. That also catches helper functions which become visible by
// accident.
TEST(ExportTable, LibraryExportsExactlyTheListedNames) {
  Dl_info info{};
  // dladdr finds the loaded file that holds this address, so nm looks at the library in use and
  // needs no configured path. It returns 0 on failure, unlike many C calls.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GETRANDOMISING), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  // -D reads the dynamic symbol table and --defined-only leaves out the symbols the library merely
  // imports. The quotes keep a path with spaces in one argument.
  std::string cmd = std::string("nm -D --defined-only '") + info.dli_fname + "'";
  FILE* nm = popen(cmd.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    // A defined symbol is printed as address, type and name. A line with fewer fields leaves name
    // empty and is passed over.
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    // nm may append a version after "@", which the lists do not carry. Without an "@" find gives
    // npos, and substr then keeps the whole name.
    if (!name.empty()) exported.insert(name.substr(0, name.find('@')));
  }
  // pclose waits for nm and returns its exit status. If nm failed, the set may be incomplete, so
  // the test stops before comparing it.
  ASSERT_EQ(pclose(nm), 0);
  std::set<std::string> listed = ListedNames();
  EXPECT_EQ(exported, listed);
  // Ties kExpected to the list files as well, so that all three sources name these exports.
  for (const Expected& e : kExpected) EXPECT_TRUE(listed.count(e.name)) << e.name;
}

// The result is 1 only if the C code could set the horizons and read the right one back as 2. The
// call leaves horizons of 1 and 2 in the settings of this process.
TEST(ExportTable, HeaderCompilesAsC) { EXPECT_EQ(lexpool_header_c_check(), 1); }

}  // namespace
