// The text reader over the public C header, on real files in the test's own
// folder (drive C:), with the settings set through the library's exports.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"
#include "testsupport/Files.h"

namespace {

using namespace quill::lexpool::test;

// TotalJumpedBack, FileSize, BufferfulPos, NextPos and FailedOpens lie at 18, 22, 26, 30 and 34,
// four bytes apart but not on multiples of four, so the public struct is packed. This is why the
// checks below write +d->Field: the plus hands gtest a copied value instead of a reference to a
// misaligned field.
static_assert(offsetof(TTextFileData, JumpBack) == 16 && offsetof(TTextFileData, TotalJumpedBack) == 18);
static_assert(offsetof(TTextFileData, FileSize) == 22 && offsetof(TTextFileData, BufferfulPos) == 26);
static_assert(offsetof(TTextFileData, NextPos) == 30 && offsetof(TTextFileData, FailedOpens) == 34);
static_assert(offsetof(TTextFileData, BytesRead) == 38 && offsetof(TTextFileData, UsableLength) == 40);
static_assert(offsetof(TTextFileData, AtEndOfFile) == 42 && offsetof(TTextFileData, LastReadOK) == 43);

// Writes in binary mode, so "\r\n" and the byte counts in the tests reach the disk as given. The
// stream is closed when the function returns, before the caller opens the DOS path it gets back.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(LinuxPathInTemp(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  return DosPathInTemp(name);
}

std::string ReadLinux(const std::string& path) { return quill::testing::ReadText(path); }

// Copies the usable part of the current buffer-ful. The copy matters because the next read reuses
// the same buffer.
std::string Text() { return std::string(TEXTFILEDATA()->BufferStart, TEXTFILEDATA()->UsableLength); }

// states[i] and texts[i] describe the same buffer-ful. When rc is not 0, everything else stays
// empty.
struct Reading {
  uint16_t rc = 0;
  std::string delivered;
  std::vector<TTextFileData> states;
  std::vector<std::string> texts;
};

// Reads a whole file as an analysis program does; collects what every
// buffer-ful delivers (up to NextPos - BufferfulPos, the last to its end).
Reading ReadAll(const std::string& dos, bool big = true, int32_t start = 0) {
  Reading r;
  r.rc = FILEREADOK(big, dos.c_str(), start);
  if (r.rc != 0) return r;
  const TTextFileData* d = TEXTFILEDATA();
  // The limit on n ends the loop if the reader ever stops moving forward, so such an error shows
  // as a failed check and not as a hang.
  for (int n = 0; n < 100000 && d->LastReadOK; ++n) {
    // The saved state still points into the shared buffer, so its text is saved separately beside
    // it.
    r.states.push_back(*d);
    r.texts.push_back(Text());
    // A buffer-ful can step back and leave its tail to be read again. Counting up to NextPos keeps
    // that tail from being delivered twice: with 9998 bytes read from 0 and NextPos at 5000, 5000
    // bytes are appended. The last buffer-ful has no successor, so all its bytes count.
    std::size_t len = d->AtEndOfFile ? d->BytesRead : static_cast<std::size_t>(d->NextPos - d->BufferfulPos);
    r.delivered.append(d->BufferStart, len);
    if (d->AtEndOfFile) break;
    // The result can be dropped because the loop condition tests LastReadOK. The reader delivers
    // at most two bytes fewer than the size asked for: 31743 of 31745, 9998 of 10000.
    GOTABUFFERFUL(big ? 31745 : 10000);
  }
  return r;
}

// For tests that count exact positions or contain markers such as "<c>", which the default "<*>"
// would blank.
void NoTags() { GETTEXTSETTINGS()->IgnoreTags = 0; }

// The count includes the descriptor opendir itself uses, so the number means something only when
// compared with another call.
int OpenDescriptors() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

class Reader : public SettingsTest {};

TEST_F(Reader, OpenFailures) {
  const TTextFileData* d = TEXTFILEDATA();
  // FailedOpens keeps counting from one test to the next in the same process, so the checks
  // compare with its value at the start.
  int32_t failed = d->FailedOpens;
  EXPECT_EQ(FILEREADOK(1, DosPathInTemp("NOSUCH.TXT").c_str(), 0), LEXPOOL_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(+d->FailedOpens, failed + 1);
  EXPECT_FALSE(d->LastReadOK);
  EXPECT_EQ(FILEREADOK(1, nullptr, 0), LEXPOOL_ERR_FILE_NOT_FOUND);

  ::mkdir(LinuxPathInTemp("folder").c_str(), 0700);
  EXPECT_EQ(FILEREADOK(1, DosPathInTemp("folder").c_str(), 0), LEXPOOL_ERR_FILE_NOT_OPENED);
  ASSERT_EQ(::mkfifo(LinuxPathInTemp("pipe").c_str(), 0600), 0);
  EXPECT_EQ(FILEREADOK(1, DosPathInTemp("pipe").c_str(), 0), LEXPOOL_ERR_FILE_NOT_OPENED);  // and no wait
  // Missing file, null name, folder and pipe make four; a null name counts as a failed open too.
  EXPECT_EQ(+d->FailedOpens, failed + 4);

  // A writer holding a write lock.
  std::string dos = WriteFile("held.txt", "held text");
  int w = ::open(LinuxPathInTemp("held.txt").c_str(), O_RDWR);
  struct flock lk = {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  // An open-file-description lock belongs to this one open, so it conflicts with the reader's own
  // open even within the same process. An ordinary F_SETLK lock would not. The zeroed l_len
  // stretches it to the end of the file, and the zeroed l_pid is required for this command.
  ASSERT_EQ(::fcntl(w, F_OFD_SETLK, &lk), 0);
  EXPECT_EQ(FILEREADOK(1, dos.c_str(), 0), LEXPOOL_ERR_FILE_NOT_OPENED);
  ::close(w);
  // Closing w dropped the lock, so the same file now opens, and this success leaves the failure
  // count at five.
  EXPECT_EQ(FILEREADOK(1, dos.c_str(), 0), 0);
  EXPECT_EQ(Text(), "held text");
  EXPECT_EQ(+d->FailedOpens, failed + 5);
}

TEST_F(Reader, EmptyFileAndNamesCase) {
  Reading r = ReadAll(WriteFile("empty.txt", ""));
  EXPECT_EQ(r.rc, 0);
  // An empty file still gives one successful buffer-ful, with no bytes and the end already
  // reached.
  ASSERT_EQ(r.states.size(), 1u);
  EXPECT_EQ(+r.states[0].BytesRead, 0);
  EXPECT_TRUE(r.states[0].AtEndOfFile);
  WriteFile("Mixed.Txt", "case");
  EXPECT_EQ(FILEREADOK(1, "C:\\MIXED.TXT", 0), 0);
  EXPECT_EQ(Text(), "case");
  // A folder written in another case, and a name as written that runs
  // through a file: resolved as the DOS view resolves it.
  mkdir(LinuxPathInTemp("Sub").c_str(), 0700);
  WriteFile("Sub/Deep.txt", "deep");
  EXPECT_EQ(FILEREADOK(1, "C:\\SUB\\deep.TXT", 0), 0);
  EXPECT_EQ(Text(), "deep");
  EXPECT_EQ(FILEREADOK(1, "C:\\Sub\\Deep.txt", 0), 0);
  EXPECT_EQ(Text(), "deep");
  // A path that goes on through a plain file counts as not found, unlike a folder, which is found
  // but not opened.
  EXPECT_EQ(FILEREADOK(1, "C:\\Mixed.Txt\\x.txt", 0), LEXPOOL_ERR_FILE_NOT_FOUND);
}

TEST_F(Reader, FortyThousandBytesInTwoBigBufferfuls) {
  std::string file;
  while (file.size() < 40000) file += "word <i>tag</i> and more text\r\n";
  // The line is 31 bytes long, so the first 31743 bytes end between "\r" and "\n" (1023 lines are
  // 31713, plus 30). The next position is therefore checked through TotalJumpedBack and not as a
  // fixed number.
  file.resize(40000);
  Reading r = ReadAll(WriteFile("forty.txt", file));
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_EQ(+r.states[0].BytesRead, 31743);
  EXPECT_FALSE(r.states[0].AtEndOfFile);
  EXPECT_EQ(+r.states[0].BufferfulPos, 0);
  EXPECT_EQ(+r.states[0].FileSize, 40000);
  EXPECT_EQ(+r.states[1].BufferfulPos, 31743 - +r.states[0].TotalJumpedBack);
  EXPECT_TRUE(r.states[1].AtEndOfFile);
  EXPECT_EQ(+r.states[1].NextPos, 40000);
  // Ignored tags are overwritten with blanks and not removed, so the length stays that of the
  // file.
  EXPECT_EQ(r.delivered.size(), file.size());
  EXPECT_EQ(r.delivered.find("<i>"), std::string::npos);  // "<*>" is ignored by default
  EXPECT_EQ(TEXTFILEDATA()->BufferEnd - TEXTFILEDATA()->BufferStart, LEXPOOL_READ_BUFFER_SIZE - 1);
}

TEST_F(Reader, StartPositions) {
  NoTags();
  std::string file(1000, 'x');
  std::string dos = WriteFile("thousand.txt", file);
  // A start equal to the file size, or a negative one, is taken as 0 and the whole file is read.
  for (int32_t start : {1000, -5, 0}) {
    Reading r = ReadAll(dos, true, start);
    EXPECT_EQ(+r.states.at(0).BufferfulPos, 0) << start;
    EXPECT_EQ(+r.states.at(0).BytesRead, 1000) << start;
  }
  Reading r = ReadAll(dos, true, 100);
  EXPECT_EQ(+r.states.at(0).BufferfulPos, 100);
  EXPECT_EQ(+r.states.at(0).BytesRead, 900);

  SETSECTIONCUTEND(1, "</header>");
  SETCUTTING_SECTION(1);
  std::string doc = "<header>title</header>text";
  std::string cut = WriteFile("doc.htm", doc);
  // With an end marker and no start marker the cut runs from the start of the text through the
  // marker: 8 + 5 + 9 = 22 blanks.
  EXPECT_EQ(ReadAll(cut).delivered, std::string(22, ' ') + "text");
  // Reading from a position inside the text does not apply this cut, although "</header>" still
  // lies ahead.
  EXPECT_EQ(ReadAll(cut, true, 10).delivered, doc.substr(10));
}

TEST_F(Reader, SelectBetweenTextsAndTheFoundTextsFile) {
  NoTags();
  SETTEXTSELECTINGATALL(1);
  SETTEXTSELECTATALLSTRING(1, "cat");
  // Strings 1 and 4 must both occur: the text with "cat" alone is rejected below.
  SETTEXTSELECTATALLSTRING(4, "dog");
  SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
  SETFAVOURITETEXTFILESFILENAME(DosPathInTemp("found.lst").c_str());
  ASSERT_TRUE(OPENEDSAVINGFOUNDTEXTFILE());
  std::string both = WriteFile("both.txt", "a cat and a dog");
  std::string one = WriteFile("one.txt", "a cat alone");
  EXPECT_EQ(FILEREADOK(1, both.c_str(), 0), 0);
  EXPECT_TRUE(GETTHISTEXTFILEWANTED());
  EXPECT_EQ(Text(), "a cat and a dog");
  // A rejected text is no error: the result is 0, but the buffer-ful is empty and already at its
  // end, so a reading loop finishes at once.
  EXPECT_EQ(FILEREADOK(1, one.c_str(), 0), 0);
  EXPECT_FALSE(GETTHISTEXTFILEWANTED());
  EXPECT_EQ(+TEXTFILEDATA()->BytesRead, 0);
  EXPECT_EQ(+TEXTFILEDATA()->UsableLength, 0);
  EXPECT_TRUE(TEXTFILEDATA()->AtEndOfFile);
  // String 10 works the other way round: finding it makes the text unwanted, even though strings 1
  // and 4 still match.
  SETTEXTSELECTATALLSTRING(10, "dog");
  EXPECT_EQ(FILEREADOK(1, both.c_str(), 0), 0);
  EXPECT_FALSE(GETTHISTEXTFILEWANTED());
  CLOSESAVINGFOUNDTEXTFILE();
  // Both.txt was read twice but is listed once, since the second reading rejected it. The list is
  // read back after it has been closed.
  EXPECT_EQ(ReadLinux(LinuxPathInTemp("found.lst")), both + "\r\n");
}

TEST_F(Reader, CutStartWithoutEndInASmallBufferful) {
  NoTags();
  SETSECTIONCUTSTART(1, "<c>");
  SETSECTIONCUTEND(1, "</c>");
  SETCUTTING_SECTION(1);
  std::string file = std::string(5000, 'a') + "<c>" + std::string(6000, 'x') + "</c>" + std::string(9000, 'b');
  std::string dos = WriteFile("cut.txt", file);
  ASSERT_EQ(FILEREADOK(0, dos.c_str(), 0), 0);
  const TTextFileData* d = TEXTFILEDATA();
  EXPECT_EQ(+d->BytesRead, 9998);
  // The cut opens at 5000 and does not close within the 9998 bytes read. The buffer-ful is
  // shortened to the text before "<c>", and the remaining 9998 - 5000 = 4998 bytes are left for
  // the next one.
  EXPECT_EQ(+d->UsableLength, 5000);
  EXPECT_EQ(+d->JumpBack, 4998);
  EXPECT_EQ(+d->NextPos, 5000);
  ASSERT_TRUE(GOTABUFFERFUL(10000));
  EXPECT_EQ(+d->BufferfulPos, 5000);
  // Starting at the marker, the next buffer-ful holds the whole cut: 3 + 6000 + 4 = 6007 blanks,
  // then the first "b"s.
  EXPECT_EQ(Text().substr(0, 6010), std::string(6007, ' ') + "bbb");
  EXPECT_EQ(ReadAll(dos, false).delivered, std::string(5000, 'a') + std::string(6007, ' ') + std::string(9000, 'b'));
}

TEST_F(Reader, SelectWithinLineStartsAndTags) {
  SETTEXTSELECTINGWITHIN(1);
  SETTEXTSELECTWITHINSTARTSTRING(1, "<body>");
  SETTEXTSELECTWITHINENDSTRING(1, "</body>");
  NoTags();
  // Both markers belong to the selected part and stay. The 6 bytes of "<html>" and the 4 of "tail"
  // become blanks.
  EXPECT_EQ(ReadAll(WriteFile("w.htm", "<html><body>hi</body>tail")).delivered,
            std::string(6, ' ') + "<body>hi</body>" + std::string(4, ' '));
  SETTEXTSELECTINGWITHIN(0);

  SETCUTSTARTOFTEXTLINE(2);
  // The second line has fewer than two characters and is left as it is; "ef", with exactly two, is
  // blanked whole.
  EXPECT_EQ(ReadAll(WriteFile("l.txt", "abx\r\nd\r\nef")).delivered, "  x\r\nd\r\n  ");
  SETCUTSTARTOFTEXTLINE(0);

  GETTEXTSETTINGS()->IgnoreTags = 1;
  std::strcpy(GETTEXTSETTINGS()->TagsToIgnore, "<*>,[*]");
  EXPECT_EQ(ReadAll(WriteFile("t.txt", "x<p>y[note]z")).delivered, "x   y      z");
  std::strcpy(GETTEXTSETTINGS()->TagsToIgnore, "<*");
  // A pattern without a closing part ends at the next white space. After "<e" that is the "\r",
  // which is blanked as well, so a lone "\n" remains.
  EXPECT_EQ(ReadAll(WriteFile("t2.txt", "a <b c\r\nd <e\r\nf")).delivered, "a    c\r\nd    \nf");
  // A slot written to its end without a NUL is read within its 21 bytes.
  std::memset(GETTEXTSETTINGS()->TagsToIgnore, '|', 21);
  EXPECT_EQ(ReadAll(WriteFile("t3.txt", "a|b|c")).delivered, "a|b|c");
}

TEST_F(Reader, TagTableAndTagTranslationFromTheirLists) {
  SETTAGFILENAME(WriteFile("tags.lst", "<p>\r\n").c_str());
  ASSERT_EQ(N_TAGWORDS(), 1);
  SETTAGWANTED(1);
  // "<p>" is in the tag list and survives the default "<*>", while "<q>" is blanked.
  EXPECT_EQ(ReadAll(WriteFile("p.htm", "<p>x<q>y")).delivered, "<p>x   y");
  ASSERT_EQ(N_TAGS_FOUND_IN_THIS_BUFFERFUL(), 1);
  const TTagBufferInfo* info = GETTAGBUFFERINFO();
  // Three ways of counting meet here: entries of info start at 1, TagIndex starts at 0, and
  // TagPosition starts at 1, so a tag at the first byte has position 1. The entry after the last
  // one carries the end mark.
  EXPECT_EQ(+info[1].TagIndex, 0);
  EXPECT_EQ(+info[1].TagPosition, 1);
  EXPECT_EQ(+info[2].TagPosition, LEXPOOL_TAG_END_MARK);
  EXPECT_STREQ(GETTAGCOLLECTIONWORD(info[1].TagIndex), "<p>");

  SETTAGTRANSLATEFILENAME(WriteFile("trans.lst", "&amp; &\r\n").c_str());
  ASSERT_EQ(N_TAGTRANSLATEWORDS(), 1);
  SETTAGTRANSLATEWANTED(1);
  // A translation is padded to the length of what it replaces: "&amp;" becomes "&" and four
  // blanks, so later positions do not move.
  EXPECT_EQ(ReadAll(WriteFile("amp.txt", "a &amp; b")).delivered, "a &     b");
  SETTAGTRANSLATEWANTED(0);
  EXPECT_EQ(ReadAll(WriteFile("amp.txt", "a &amp; b")).delivered, "a &amp; b");

  // Numeric references: "#" in a tag-translate list is itself, not a digit.
  SETTAGTRANSLATEFILENAME(WriteFile("num.lst", "&#39; '\r\n&#8212; --\r\n").c_str());
  ASSERT_EQ(N_TAGTRANSLATEWORDS(), 2);
  EXPECT_EQ(ISINTAGTRANSLATEWORDS("&#39; '"), 1);
  SETTAGTRANSLATEWANTED(1);
  // "&#8212;" gives "--" and five blanks. The two references missing from the list pass unchanged,
  // which shows that "#" does not match as a wildcard.
  EXPECT_EQ(ReadAll(WriteFile("num.txt", "it&#39;s &#8212; &#x; &#40;")).delivered,
            "it'    s --      &#x; &#40;");
  SETTAGTRANSLATEWANTED(0);
}

// The reader keeps what it made of the settings from file to file while they
// stay the same: every change, through the exports or in place, applies to
// the next file.
TEST_F(Reader, ChangedSettingsApplyToTheNextFile) {
  GETTEXTSETTINGS()->IgnoreTags = 1;
  std::strcpy(GETTEXTSETTINGS()->TagsToIgnore, "<*>");
  SETTAGFILENAME(WriteFile("a.lst", "<a>\r\n<p>\r\n").c_str());
  ASSERT_EQ(N_TAGWORDS(), 2);
  SETTAGWANTED(1);
  const std::string file = WriteFile("f.htm", "<a>x<b>y<p>z &amp; [q]");
  EXPECT_EQ(ReadAll(file).delivered, "<a>x   y<p>z &amp; [q]");
  // The second reading has unchanged settings and must give the same text from what the reader
  // kept.
  EXPECT_EQ(ReadAll(file).delivered, "<a>x   y<p>z &amp; [q]");
  // Another list of as many entries, as long.
  SETTAGFILENAME(WriteFile("b.lst", "<b>\r\n<p>\r\n").c_str());
  ASSERT_EQ(N_TAGWORDS(), 2);
  SETTAGWANTED(1);
  // Neither the number of entries nor their length tells this list from the one before, so the
  // reader has to notice the changed content.
  EXPECT_EQ(ReadAll(file).delivered, "   x<b>y<p>z &amp; [q]");
  // Written straight into the settings, with no export called that could announce the change.
  std::strcpy(GETTEXTSETTINGS()->TagsToIgnore, "[*]");
  EXPECT_EQ(ReadAll(file).delivered, "<a>x<b>y<p>z &amp;    ");
  SETTAGTRANSLATEFILENAME(WriteFile("t1.lst", "&amp; &\r\n").c_str());
  ASSERT_EQ(N_TAGTRANSLATEWORDS(), 1);
  SETTAGTRANSLATEWANTED(1);
  EXPECT_EQ(ReadAll(file).delivered, "<a>x<b>y<p>z &        ");
  SETTAGTRANSLATEFILENAME(WriteFile("t2.lst", "&amp; +\r\n").c_str());
  ASSERT_EQ(N_TAGTRANSLATEWORDS(), 1);
  SETTAGTRANSLATEWANTED(1);
  // The searched text is the same as before and the replacement alone differs.
  EXPECT_EQ(ReadAll(file).delivered, "<a>x<b>y<p>z +        ");
  SETTAGTRANSLATEWANTED(0);
  SETTAGWANTED(0);
  EXPECT_EQ(ReadAll(file).delivered, "<a>x<b>y<p>z &amp;    ");
  SETTEXTSELECTINGWITHIN(1);
  SETTEXTSELECTWITHINSTARTSTRING(1, "<b>");
  SETTEXTSELECTWITHINENDSTRING(1, "<p>");
  EXPECT_EQ(ReadAll(file).delivered, "    <b>y<p>           ");
  // Moving the end marker from "<p>" to "z" lets one more character through, so 10 blanks follow
  // instead of 11.
  SETTEXTSELECTWITHINENDSTRING(1, "z");
  EXPECT_EQ(ReadAll(file).delivered, "    <b>y<p>z          ");
  SETTEXTSELECTINGWITHIN(0);
}

TEST_F(Reader, FortyThousandOpenersEnd) {
  // Every "<" could open a tag that never closes. The reader must still move forward over
  // buffer-ful ends and deliver the bytes unchanged.
  std::string file(40000, '<');
  for (bool big : {true, false}) {
    Reading r = ReadAll(WriteFile("lt.txt", file), big);
    EXPECT_EQ(r.delivered, file);
    EXPECT_TRUE(TEXTFILEDATA()->AtEndOfFile);
  }
}

TEST_F(Reader, HandlesAndJumps) {
  NoTags();
  std::string file(50000, 'y');
  std::string dos = WriteFile("big.txt", file);
  int before = OpenDescriptors();
  ASSERT_EQ(FILEREADOK(1, dos.c_str(), 0), 0);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  ASSERT_EQ(FILEREADOK(1, dos.c_str(), 0), 0);  // the first one is closed
  EXPECT_EQ(OpenDescriptors(), before + 1);
  const TTextFileData* d = TEXTFILEDATA();
  TEXTFILE_JUMP_BACK(40000);
  EXPECT_EQ(+d->NextPos, 0);
  // The jump stops at the start of the file, and the total grows by the 31743 bytes really stepped
  // back, not the 40000 asked for.
  EXPECT_EQ(+d->TotalJumpedBack, 31743);
  TEXTFILE_JUMP_TO(-7);
  EXPECT_EQ(+d->NextPos, 0);
  // Targets are held between 0 and the file size, so a jump beyond the end lands on 50000.
  TEXTFILE_JUMP_TO(60000);
  EXPECT_EQ(+d->NextPos, 50000);
  TEXTFILE_JUMP_TO(49990);
  ASSERT_TRUE(GOTABUFFERFUL(31745));
  EXPECT_EQ(+d->BytesRead, 10);
  EXPECT_TRUE(d->AtEndOfFile);
  EXPECT_EQ(OpenDescriptors(), before);  // closed at the end
  TEXTFILE_CLOSE();
  TEXTFILE_CLOSE();
  EXPECT_FALSE(GOTABUFFERFUL(31745));  // no file open
  EXPECT_FALSE(d->LastReadOK);
  EXPECT_TRUE(d->AtEndOfFile);

  ASSERT_EQ(FILEREADOK(1, dos.c_str(), 0), 0);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  TEXTFILE_CLOSE();
  EXPECT_EQ(OpenDescriptors(), before);
  // Sizes: below 2 reads nothing, above 31745 reads 31743.
  ASSERT_EQ(FILEREADOK(0, dos.c_str(), 0), 0);
  // The size given here counts, not the small one used at opening. The two buffer-fuls reach at
  // most 9998 + 31743 = 41741 of 50000 bytes, so it is the size limit that stops the read and not
  // the end of the file.
  ASSERT_TRUE(GOTABUFFERFUL(60000));
  EXPECT_EQ(+d->BytesRead, 31743);
  // Too small a size ends the reading and closes the file, even with text left.
  GOTABUFFERFUL(1);
  EXPECT_EQ(+d->BytesRead, 0);
  EXPECT_TRUE(d->AtEndOfFile);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
