// Two programs read at once: a second program chooses a text through the
// text collection and reads it with the suite's settings while the first
// holds the store and is in the middle of a text of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "lexpool.h"
#include "testsupport/Program.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

std::string RunPeer(const char* n, const char* size) {
  quill::testing::ProgramResult r = quill::testing::RunProgram({READER_PEER, n, size});
  EXPECT_EQ(r.status, 0) << "peer failed";
  return r.out;
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(LinuxPathInTemp(name), std::ios::binary | std::ios::trunc) << bytes;
}

void Choose(const std::string& name, int32_t size) {
  TFileDetails d{};
  d.FileSize = size;
  d.DirNum = static_cast<uint16_t>(GETTEXTDIRNUM("C:\\"));
  d.ShortName = const_cast<char*>(name.c_str());
  ASSERT_TRUE(ADDTOTEXTNAMECOLLECTION(&d));
}

class TwoReaders : public SettingsTest {};

TEST_F(TwoReaders, SecondProgramReadsAChosenTextWhileTheFirstReadsItsOwn) {
  std::string body(50000, 'b');
  std::string peer_text = "<head>x</head><body>" + body + "</body><p>tail";
  std::string own_text(70000, 'o');
  Write("peer.htm", peer_text);
  Write("own.txt", own_text);
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("C:\\");
  Choose("PEER.HTM", static_cast<int32_t>(peer_text.size()));
  SETTEXTSELECTINGWITHIN(1);
  SETTEXTSELECTWITHINSTARTSTRING(1, "<body>");
  SETTEXTSELECTWITHINENDSTRING(1, "</body>");

  // The first program opens its own text with the same settings: nothing of
  // it lies in a body, so it reads as blanks.
  ASSERT_EQ(FILEREADOK(1, DosPathInTemp("own.txt").c_str(), 0), 0);
  const TTextFileData mine = *TEXTFILEDATA();

  for (const char* size : {"big", "small"}) {
    std::string out = RunPeer("1", size);
    std::size_t nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(out.substr(0, 4), "0 1 ") << size;
    const std::string got = out.substr(nl + 1);
    // The body remains; its markers go with the other tags ("<*>").
    const std::string want = std::string(20, ' ') + body + std::string(14, ' ');
    EXPECT_EQ(got.size(), want.size()) << size;
    EXPECT_EQ(std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin(),
              static_cast<std::ptrdiff_t>(std::min(got.size(), want.size()))) << size;
  }

  // The peer's reading left the first program's reading state alone.
  const TTextFileData* d = TEXTFILEDATA();
  EXPECT_EQ(+d->NextPos, +mine.NextPos);
  EXPECT_EQ(+d->BytesRead, 31743);
  ASSERT_TRUE(GOTABUFFERFUL(31745));
  EXPECT_EQ(+d->BufferfulPos, +mine.NextPos);
  EXPECT_EQ(std::string(d->BufferStart, 10), std::string(10, ' '));
  TEXTFILE_CLOSE();

  // Select between texts set in the store rejects the text in the peer.
  SETTEXTSELECTINGATALL(1);
  SETTEXTSELECTATALLSTRING(1, "no such words");
  EXPECT_EQ(RunPeer("1", "big").substr(0, 6), "0 0 1\n");
}

}  // namespace
