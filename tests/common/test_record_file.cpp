// Sequential record files: the same behaviour on disk files and on in-memory
// text, and the shared standard streams.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/record.h"

namespace mirtal {
namespace {

// A directory of this test process, removed when it ends.
struct TempDir {
  std::string path;
  TempDir() {
    const char* base = std::getenv("MIRTAL_TEST_TMP");
    // An empty variable counts as unset. The base is created if needed, with errors going to ec so
    // that nothing is thrown here.
    std::filesystem::path b = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::error_code ec;
    std::filesystem::create_directories(b, ec);
    std::string tmpl = (b / "recfile.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of tmpl. If it fails,
    // path becomes the system's temporary directory itself.
    char* d = mkdtemp(tmpl.data());
    path = d ? d : std::filesystem::temp_directory_path().string();
  }
  ~TempDir() {
    std::error_code ec;
    // Guards the fallback above: without this test a failed mkdtemp would end in removing the
    // whole system temporary directory.
    if (path.find("recfile.") != std::string::npos) std::filesystem::remove_all(path, ec);
  }
};

const std::string& temp_dir() {
  // Made on the first call and destroyed at process exit, so all tests of the process share one
  // directory and must use different file names in it.
  static TempDir dir;
  return dir.path;
}

void put_file(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes as given, which the CR LF case depends on.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

enum class Store { Disk, Memory };

// Runs each TEST_P once per store. The tests work only through open, line, at_end and f, so that
// one body states the behaviour for both.
class RecordFileTest : public ::testing::TestWithParam<Store> {
 protected:
  // A file holding `text`, positioned at its start.
  void open(const std::string& text) {
    if (GetParam() == Store::Memory) {
      f.open_text("MESH", text);
    } else {
      // The name of a parameterised test contains a slash, as in ReadsRecordsInOrder/Disk, which
      // would name a subdirectory; with an underscore it is a plain file name, different for each
      // test.
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      for (char& c : name)
        if (c == '/') c = '_';
      path = temp_dir() + "/" + name;
      put_file(path, text);
      f.open_old(path);
    }
  }
  std::string line() {
    std::string s;
    EXPECT_TRUE(f.read_line(s));
    return s;
  }
  // This is a real read: it consumes a record if one is left, and otherwise moves past the end
  // mark, which a later backspace must first step back over.
  bool at_end() {
    std::string s;
    return !f.read_line(s);
  }

  RecordFile f;
  std::string path;
};

TEST_P(RecordFileTest, ReadsRecordsInOrder) {
  open("one\r\ntwo  \n\nlast");
  EXPECT_EQ(line(), "one");  // CR LF line ends
  EXPECT_EQ(line(), "two  ");
  EXPECT_EQ(line(), "");
  EXPECT_EQ(line(), "last");  // no line end after the last record
  EXPECT_EQ(f.record_number(), 4);
  EXPECT_TRUE(at_end());
  EXPECT_TRUE(at_end());
  f.rewind();
  EXPECT_EQ(f.record_number(), 0);
  EXPECT_EQ(line(), "one");
}

TEST_P(RecordFileTest, AWriteEndsTheFileThere) {
  open("one\ntwo\nthree\n");
  EXPECT_EQ(line(), "one");
  // With one record read, the write becomes record 2 and drops both "two" and "three", not just
  // the record it replaces.
  f.write_line("TWO");
  EXPECT_EQ(f.record_number(), 2);
  EXPECT_TRUE(at_end());
  EXPECT_EQ(f.contents(), "one\nTWO\n");
}

TEST_P(RecordFileTest, BackspaceAfterReadAndAfterWrite) {
  open("one\ntwo\nthree\n");
  line();
  EXPECT_EQ(line(), "two");
  f.backspace();
  EXPECT_EQ(f.record_number(), 1);
  EXPECT_EQ(line(), "two");
  // Written after "two", so "three" is gone from here on and the file holds one, two, four.
  f.write_line("four");
  f.backspace();  // back over the record just written
  EXPECT_EQ(line(), "four");
  f.backspace();
  f.write_line("FOUR");  // replaces it
  EXPECT_EQ(f.contents(), "one\ntwo\nFOUR\n");
  // backspace several times, past what was last read
  f.backspace();
  f.backspace();
  f.backspace();
  EXPECT_EQ(f.record_number(), 0);
  f.backspace();  // at the start: nothing happens
  EXPECT_EQ(line(), "one");
}

TEST_P(RecordFileTest, BackspaceAfterTheEndStepsOverTheEndMark) {
  open("one\ntwo\n");
  line();
  line();
  EXPECT_TRUE(at_end());
  // The failed read went past the end mark, so this step only returns to just before it; the write
  // then appends after "two" instead of replacing it.
  f.backspace();
  f.write_line("three");  // appended
  EXPECT_EQ(f.contents(), "one\ntwo\nthree\n");
  EXPECT_TRUE(at_end());
  f.backspace();
  f.backspace();
  EXPECT_EQ(line(), "three");
}

TEST_P(RecordFileTest, EndFileCutsAtThePosition) {
  open("one\ntwo\nthree\n");
  line();
  // Cuts after "one" and leaves the position beyond the new end mark. So after the two reads at
  // the end below, two backspaces are needed to reach "one": the first crosses the mark, the
  // second the record.
  f.end_file();
  EXPECT_EQ(f.contents(), "one\n");
  EXPECT_TRUE(at_end());
  f.backspace();  // before the end mark: still at the end
  EXPECT_TRUE(at_end());
  f.backspace();
  f.backspace();
  EXPECT_EQ(line(), "one");
  // an emptied file, as the run files are at start-up
  f.rewind();
  f.end_file();
  EXPECT_EQ(f.contents(), "");
  f.write_line("fresh");
  EXPECT_EQ(f.contents(), "fresh\n");
}

TEST_P(RecordFileTest, AWriteAfterAnUnterminatedLastRecordKeepsBoth) {
  open("a\nlast");
  line();
  EXPECT_EQ(line(), "last");
  // The missing line end has to be supplied before the new record, otherwise the two would join as
  // "lastx".
  f.write_line("x");
  EXPECT_EQ(f.contents(), "a\nlast\nx\n");
}

TEST_P(RecordFileTest, LongFilesAndLongRecords) {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "record " + std::to_string(i) + "\n";
  std::string big(200000, 'x');
  text += big + "\nafter\n";
  open(text);
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ(line(), "record " + std::to_string(i));
  EXPECT_EQ(line(), big);
  EXPECT_EQ(line(), "after");
  // back over many records: the file is searched backwards for their starts
  for (int i = 0; i < 2502; ++i) f.backspace();
  // The file has 3000 short records, the long one and "after", 3002 in all; 2502 steps back leave
  // 500.
  EXPECT_EQ(f.record_number(), 500);
  EXPECT_EQ(line(), "record 501");
}

TEST_P(RecordFileTest, FormattedRoundTrip) {
  open("");
  // The 0P ends the scale factor of the E field; under 1P the F10.3 value would be written ten
  // times too large.
  static const Format kRecord("(A5,10X,I5,1P,E15.8,0P,F10.3)");
  for (int i = 1; i <= 100; ++i) f.write(kRecord, "EL" + std::to_string(100 + i), i, i / 7.0, -i * 0.5);
  f.rewind();
  std::string name;
  int n = 0;
  double a = 0, b = 0;
  for (int i = 1; i <= 100; ++i) {
    f.read(kRecord, name, n, a, b);
    EXPECT_EQ(name, "EL" + std::to_string(100 + i));
    EXPECT_EQ(n, i);
    // E15.8 under 1P keeps nine significant digits, so i / 7.0 returns only approximately, whereas
    // the halves in F10.3 are exact.
    EXPECT_NEAR(a, i / 7.0, 1e-8 * i);
    EXPECT_EQ(b, -i * 0.5);
  }
  EXPECT_FALSE(f.read_or_end(kRecord, name));
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordFileTest, ::testing::Values(Store::Disk, Store::Memory),
                         [](const auto& info) { return info.param == Store::Disk ? "Disk" : "Memory"; });

TEST(RecordFileOpen, OldNewAndMissing) {
  std::string p = temp_dir() + "/SAVE";
  // Clears a file left by an earlier use of the name, since the first half of the test needs it to
  // be missing.
  std::remove(p.c_str());
  EXPECT_FALSE(RecordFile::exists(p));
  RecordFile f;
  try {
    f.open_old(p);
    FAIL() << "opened a missing file";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.message.find(p), std::string::npos);
    EXPECT_NE(e.message.find("does not exist"), std::string::npos);
  }
  put_file(p, "old contents\n");
  EXPECT_TRUE(RecordFile::exists(p));
  f.open_new(p);  // emptied
  EXPECT_EQ(f.name(), p);
  EXPECT_EQ(f.contents(), "");
  f.write_line("new");
  f.close();
  EXPECT_FALSE(f.is_open());
  f.open_old(p);
  EXPECT_EQ(f.contents(), "new\n");
  // records written are in the file once flushed, without a close
  RecordFile g;
  g.open_new(temp_dir() + "/VERS");
  g.write_line("IO       1.0");
  // g stays open while h reads the same path, so the record can reach h only through this flush.
  g.flush();
  RecordFile h;
  h.open_old(temp_dir() + "/VERS");
  std::string s;
  EXPECT_TRUE(h.read_line(s));
  EXPECT_EQ(s, "IO       1.0");
}

TEST(RecordFileOpen, UseBeforeOpenIsAnError) {
  RecordFile f;
  std::string s;
  EXPECT_THROW(f.read_line(s), RunStop);
  EXPECT_THROW(f.write_line("x"), RunStop);
  EXPECT_EQ(f.name(), "");
}

// Runs `body` with file descriptor `fd` replaced by `replacement`.
template <class F>
void with_fd(int fd, int replacement, F body) {
  int saved = ::dup(fd);
  ASSERT_GE(saved, 0);
  ASSERT_GE(::dup2(replacement, fd), 0);
  // A failed assertion inside the body returns from the lambda only, so the descriptor is still
  // put back afterwards.
  body();
  ::dup2(saved, fd);
  ::close(saved);
}

TEST(RecordFileStreams, StandardInputIsOneForwardStream) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const char deck[] = "first\nsecond\nthird\n";
  // The text goes in without its terminating zero. It is small enough for the pipe to hold before
  // anyone reads, and closing the write end next is what lets the reader meet an end of file.
  ASSERT_EQ(::write(p[1], deck, sizeof deck - 1), static_cast<ssize_t>(sizeof deck - 1));
  ::close(p[1]);
  with_fd(0, p[0], [] {
    RecordFile deck_reader, mesh_maker;
    deck_reader.open_stdin();
    mesh_maker.open_stdin();
    EXPECT_EQ(deck_reader.name(), "standard input");
    std::string s;
    EXPECT_TRUE(deck_reader.read_line(s));
    EXPECT_EQ(s, "first");
    EXPECT_TRUE(mesh_maker.read_line(s));  // the same stream, further on
    EXPECT_EQ(s, "second");
    // Position and count belong to the stream and not to the object: deck_reader has read one
    // record itself but reports two.
    EXPECT_EQ(deck_reader.record_number(), 2);
    mesh_maker.backspace();  // one record back is kept
    EXPECT_TRUE(deck_reader.read_line(s));
    EXPECT_EQ(s, "second");
    // Standard input cannot go back to its start. The refusal leaves the position alone, so
    // "third" is still the next record.
    EXPECT_THROW(deck_reader.rewind(), RunStop);
    EXPECT_TRUE(deck_reader.read_line(s));
    EXPECT_EQ(s, "third");
    int n = 0;
    try {
      deck_reader.read(Format("(I5)"), n);
      ADD_FAILURE() << "read past the end";
    } catch (const RunStop& e) {
      // Three records were read, so the one that is missing is reported as record 4.
      EXPECT_EQ(e.message, "error reading standard input, record 4: end of file where the layout (I5) needs a record");
    }
  });
  ::close(p[0]);
}

TEST(RecordFileStreams, StandardOutputIsShared) {
  std::string p = temp_dir() + "/listing";
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  with_fd(1, fd, [] {
    RecordFile a, b;
    a.open_stdout();
    b.open_stdout();
    a.write_line("one");
    b.write_line("two");
    a.write(Format("(I3)"), 3);
    // Has to come before with_fd restores descriptor 1, or buffered records would miss the file.
    // Flushing a also brings out the record written through b.
    a.flush();
  });
  ::close(fd);
  RecordFile r;
  r.open_old(p);
  EXPECT_EQ(r.contents(), "one\ntwo\n  3\n");
}

}  // namespace
}  // namespace mirtal
