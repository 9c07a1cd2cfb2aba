// Sequential record files over file descriptors with buffering of their own,
// over standard input and output, and in memory.
//
// The position is a byte offset at a record start. A write truncates the file
// at the position first (the records after it are gone, as in Fortran); a
// read that meets the end leaves the file positioned after its end mark, so a
// backspace then only steps back over the mark.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/record.h"

namespace mirtal {
namespace {

constexpr size_t kReadChunk = 1 << 16;
constexpr size_t kWriteChunk = 1 << 16;

[[noreturn]] void io_error(const std::string& what, const std::string& name, int err) {
  throw RunStop{2, "error " + what + " " + name + ": " + std::strerror(err)};
}

// One open file of one of four kinds. Reading and writing alternate on the same position:
// begin_writing() drops the read buffer and end_writing() empties the write buffer, so the two
// never hold bytes at the same time. While a file is being written, woff + wbuf.size() equals pos
// between calls.
struct Channel {
  enum class Kind { Memory, File, Stdin, Stdout };

  Kind kind;
  std::string name;
  int fd = -1;
  std::string mem;  // Memory: the bytes of the file

  // File, Stdin: rbuf[0, rlen) holds the bytes at offsets [roff, roff + rlen)
  std::vector<char> rbuf;
  int64_t roff = 0;
  size_t rlen = 0;

  // File, Stdout: bytes written but not yet passed to the system, due at woff
  std::string wbuf;
  int64_t woff = 0;
  // Set by the first write of a run, so that only this one truncates; a read, rewind, backspace or
  // end_file() ends the run.
  bool writing = false;

  int64_t pos = 0;     // start of the next record
  // -1 after a rewind or a backspace; a further backspace must then search for the start.
  int64_t prev = -1;   // start of the record before pos, when known
  int64_t recno = 0;   // records before pos
  bool after_end = false;
  // With the file "ab" and no line end, pos is 2 after the read; the next write must put a '\n'
  // there first, or its record would be joined to "ab".
  bool unterminated = false;  // the record before pos has no line end in the file
  int read_only = 0;  // File: why it could be opened for reading only (an errno), else 0

  Channel(Kind k, std::string n, int f = -1) : kind(k), name(std::move(n)), fd(f) {
    if (kind == Kind::File || kind == Kind::Stdin) rbuf.resize(kReadChunk);
    // The buffer is flushed only after a record has taken it to kWriteChunk, so the spare 4096
    // bytes let an ordinary record overshoot without a reallocation.
    if (kind == Kind::File || kind == Kind::Stdout) wbuf.reserve(kWriteChunk + 4096);
  }

  ~Channel() {
    // A destructor must not throw, so a failed last write is dropped here; close() is the call
    // that reports it.
    try {
      flush_writes();
    } catch (...) {
    }
    if (kind == Kind::File && fd >= 0) ::close(fd);
  }

  void flush_writes() {
    if (wbuf.empty()) return;
    const char* p = wbuf.data();
    size_t left = wbuf.size();
    while (left > 0) {
      // Standard output may be a pipe, which has no offsets, so it is written in sequence; a file
      // is written at woff. Either call may take only part of the bytes, hence the loop.
      ssize_t n = kind == Kind::Stdout ? ::write(1, p, left) : ::pwrite(fd, p, left, woff);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        // Emptied before the throw, so that a later flush or the destructor does not try the same
        // bytes again.
        wbuf.clear();
        io_error("writing", name, err);
      }
      p += n;
      left -= static_cast<size_t>(n);
      woff += n;
    }
    wbuf.clear();
  }

  void end_writing() {
    if (!writing) return;
    flush_writes();
    writing = false;
    // The read buffer restarts empty at pos; the next read fetches from the file what was just
    // flushed.
    roff = pos;
    rlen = 0;
  }

  // More bytes after the buffered ones; false at the end of the file.
  bool fill() {
    // Bytes before keep are dropped to make room. The offset roff moves with them, so callers must
    // work out their buffer indexes again after a call.
    int64_t keep = pos;
    // standard input cannot seek: keep the last record for a backspace
    if (kind == Kind::Stdin && prev >= roff && prev < pos) keep = prev;
    size_t shift = static_cast<size_t>(keep - roff);
    if (shift > 0) {
      std::memmove(rbuf.data(), rbuf.data() + shift, rlen - shift);
      rlen -= shift;
      roff = keep;
    }
    // Still full after the shift means a record longer than the buffer. Without the growth the
    // read would ask for 0 bytes, and its result 0 would pass for the end of the file.
    if (rlen == rbuf.size()) rbuf.resize(rbuf.size() * 2);
    for (;;) {
      ssize_t n = kind == Kind::Stdin
                      ? ::read(0, rbuf.data() + rlen, rbuf.size() - rlen)
                      : ::pread(fd, rbuf.data() + rlen, rbuf.size() - rlen,
                                roff + static_cast<int64_t>(rlen));
      if (n < 0) {
        if (errno == EINTR) continue;
        io_error("reading", name, errno);
      }
      if (n == 0) return false;
      rlen += static_cast<size_t>(n);
      return true;
    }
  }

  static std::string_view strip_cr(const char* b, const char* e) {
    // Only the view is shortened; pos is computed from the raw bytes and still counts the '\r'.
    if (e > b && e[-1] == '\r') --e;
    return std::string_view(b, static_cast<size_t>(e - b));
  }

  bool read(std::string_view& rec) {
    if (kind == Kind::Stdout) return false;
    end_writing();
    if (after_end) return false;
    if (kind == Kind::Memory) {
      // For "ab\ncd" the first read gives "ab" and pos 3, the second "cd" with pos 5 and
      // unterminated set, and the third finds 5 >= 5 and returns false.
      size_t p = static_cast<size_t>(pos);
      if (p >= mem.size()) {
        after_end = true;
        return false;
      }
      size_t q = mem.find('\n', p);
      unterminated = q == std::string::npos;
      size_t end = unterminated ? mem.size() : q;
      rec = strip_cr(mem.data() + p, mem.data() + end);
      prev = pos;
      pos = static_cast<int64_t>(unterminated ? end : end + 1);
      ++recno;
      return true;
    }
    // A rewind or backspace may have moved pos out of the buffered range; inside it the bytes are
    // used again without a system call.
    if (pos < roff || pos > roff + static_cast<int64_t>(rlen)) {
      roff = pos;
      rlen = 0;
    }
    // Kept as a file offset because fill() shifts the buffer; the search goes on from here and
    // does not scan the start of a long record twice.
    int64_t from = pos;  // searched up to here
    for (;;) {
      size_t s = static_cast<size_t>(from - roff);
      const char* base = rbuf.data();
      const void* q = std::memchr(base + s, '\n', rlen - s);
      if (q) {
        size_t end = static_cast<size_t>(static_cast<const char*>(q) - base);
        rec = strip_cr(base + (pos - roff), base + end);
        prev = pos;
        pos = roff + static_cast<int64_t>(end) + 1;
        unterminated = false;
        ++recno;
        return true;
      }
      from = roff + static_cast<int64_t>(rlen);
      if (!fill()) {
        // No more bytes will come: what is left after pos is a last record without a line end, and
        // only when nothing is left is this the end of the file.
        size_t start = static_cast<size_t>(pos - roff);
        if (start == rlen) {
          after_end = true;
          return false;
        }
        rec = strip_cr(rbuf.data() + start, rbuf.data() + rlen);
        prev = pos;
        pos = roff + static_cast<int64_t>(rlen);
        unterminated = true;
        ++recno;
        return true;
      }
    }
  }

  // A read-only descriptor would fail at the truncate with a cause that says nothing.
  void check_writable() const {
    if (read_only != 0)
      throw RunStop{2, "error writing " + name + ": the file cannot be written (" +
                           std::strerror(read_only) + ")"};
  }

  void begin_writing() {
    check_writable();
    if (kind == Kind::Memory) {
      mem.resize(static_cast<size_t>(pos));
      if (unterminated) {
        mem.push_back('\n');
        ++pos;
      }
    } else if (kind == Kind::File) {
      rlen = 0;
      if (::ftruncate(fd, pos) != 0) io_error("writing", name, errno);
      // Taken before pos counts the added '\n', since that byte is the first in wbuf. For "ab"
      // without a line end woff is 2 and the new record starts at 3.
      woff = pos;
      if (unterminated) {
        wbuf.push_back('\n');
        ++pos;
      }
      roff = pos;
    }
    unterminated = false;
    after_end = false;
    writing = true;
  }

  void write(std::string_view rec) {
    if (kind == Kind::Stdin) throw RunStop{2, "error writing standard input: it is read only"};
    if (!writing) begin_writing();
    if (kind == Kind::Memory) {
      mem.append(rec);
      mem.push_back('\n');
    } else {
      wbuf.append(rec);
      wbuf.push_back('\n');
      if (wbuf.size() >= kWriteChunk) flush_writes();
    }
    prev = pos;
    pos += static_cast<int64_t>(rec.size()) + 1;
    ++recno;
  }

  void check_seekable(const char* what) const {
    if (kind == Kind::Stdin || kind == Kind::Stdout)
      throw RunStop{2, std::string("error: cannot ") + what + " " + name};
  }

  void rewind() {
    check_seekable("rewind");
    end_writing();
    pos = 0;
    prev = -1;
    recno = 0;
    after_end = false;
    unterminated = false;
  }

  // Up to n bytes of the file from offset off into buf; fewer only at its end.
  size_t read_at(char* buf, size_t n, int64_t off) {
    // pread may return fewer bytes than asked before the end of the file, so only a result of 0
    // ends the loop early.
    size_t got = 0;
    while (got < n) {
      ssize_t r = ::pread(fd, buf + got, n - got, off + static_cast<int64_t>(got));
      if (r < 0) {
        if (errno == EINTR) continue;
        io_error("reading", name, errno);
      }
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    return got;
  }

  // Start of the record that ends with the line end at pos - 1.
  int64_t start_before(int64_t p) {
    // Called only when prev is unknown, and then the record before p does have a line end. In
    // "ab\ncd\n" with p = 6 the search starts at 4, skipping that line end at 5, finds the '\n' at
    // 2 and returns 3.
    if (p <= 1) return 0;
    if (kind == Kind::Memory) {
      size_t q = mem.rfind('\n', static_cast<size_t>(p - 2));
      return q == std::string::npos ? 0 : static_cast<int64_t>(q) + 1;
    }
    if (kind == Kind::Stdin) {
      // Only bytes still in the buffer can be searched; reaching its start is an answer only if
      // that is also the start of the input.
      for (int64_t i = p - 2; i >= roff; --i)
        if (rbuf[static_cast<size_t>(i - roff)] == '\n') return i + 1;
      if (roff == 0) return 0;
      throw RunStop{2, "error: cannot backspace " + name + " further"};
    }
    char buf[4096];
    // Blocks are read backwards from the end: for p = 10000 they are [5903, 9999), [1807, 5903)
    // and [0, 1807).
    int64_t end = p - 1;  // search [.., end)
    while (end > 0) {
      int64_t begin = end > static_cast<int64_t>(sizeof buf) ? end - static_cast<int64_t>(sizeof buf) : 0;
      const size_t got = read_at(buf, static_cast<size_t>(end - begin), begin);
      for (size_t i = got; i-- > 0;)
        if (buf[i] == '\n') return begin + static_cast<int64_t>(i) + 1;
      end = begin;
    }
    return 0;
  }

  void backspace() {
    if (kind == Kind::Stdout) throw RunStop{2, "error: cannot backspace " + name};
    end_writing();
    // Only the mark is undone: pos, recno and unterminated stay, so a write now appends after the
    // last record.
    if (after_end) {
      after_end = false;
      return;
    }
    if (recno == 0) return;
    pos = prev >= 0 ? prev : start_before(pos);
    prev = -1;
    --recno;
    unterminated = false;
  }

  void end_file() {
    if (kind == Kind::Stdin || kind == Kind::Stdout) return;
    check_writable();
    // Pending records must reach the file before the truncate. It also ends the run of writes, so
    // the next write goes through begin_writing() and clears after_end.
    end_writing();
    if (kind == Kind::Memory) {
      mem.resize(static_cast<size_t>(pos));
    } else {
      if (::ftruncate(fd, pos) != 0) io_error("writing", name, errno);
      // Buffered bytes past the new end are cut too, or a read after a backspace over the mark
      // would return records that are gone.
      if (roff + static_cast<int64_t>(rlen) > pos) rlen = pos > roff ? static_cast<size_t>(pos - roff) : 0;
    }
    after_end = true;
  }

  std::string contents() {
    // Flushes without ending the run of writes, so the position and the next write are not
    // affected.
    flush_writes();
    if (kind == Kind::Memory) return mem;
    if (kind != Kind::File) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0) io_error("reading", name, errno);
    std::string s(static_cast<size_t>(st.st_size), '\0');
    s.resize(read_at(s.data(), s.size(), 0));
    return s;
  }
};

// The channel outlives each RecordFile that uses it. Input read ahead into its buffer is therefore
// still there after a close() and a new open_stdin().
std::shared_ptr<Channel>& stdin_channel() {
  static std::shared_ptr<Channel> c;
  if (!c) c = std::make_shared<Channel>(Channel::Kind::Stdin, "standard input");
  return c;
}

std::shared_ptr<Channel>& stdout_channel() {
  static std::shared_ptr<Channel> c;
  if (!c) c = std::make_shared<Channel>(Channel::Kind::Stdout, "standard output");
  return c;
}

const std::string& no_name() {
  static const std::string s;
  return s;
}

}  // namespace

// A null impl_ means not open. The channel is shared so that closing one user of a standard stream
// leaves it to the others.
struct RecordFile::Impl {
  std::shared_ptr<Channel> ch;
};

// The special members are defined here because unique_ptr needs the complete Impl to destroy it.
RecordFile::RecordFile() = default;
RecordFile::~RecordFile() {
  try {
    close();
  } catch (...) {
  }
}
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

static Channel& channel(const std::unique_ptr<RecordFile::Impl>& impl) {
  if (!impl) throw RunStop{2, "error: a record file is used before it is opened"};
  return *impl->ch;
}

bool RecordFile::exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void RecordFile::open_old(const std::string& path) {
  // Flushes the file held so far first, which matters when the same path is opened again to be
  // read.
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  int read_only = 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
    // Saved before the second open can change errno. A directory gives EISDIR and is opened again
    // too, so that the check below can name it.
    read_only = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno == ENOENT) throw RunStop{2, "error opening " + path + ": the file does not exist"};
    io_error("opening", path, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RunStop{2, "error opening " + path + ": it is a directory"};
  }
  impl_ = std::make_unique<Impl>(Impl{std::make_shared<Channel>(Channel::Kind::File, path, fd)});
  impl_->ch->read_only = read_only;
}

void RecordFile::open_new(const std::string& path) {
  close();
  // Opened for reading as well, so the file can be rewound and read after it is written.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) io_error("creating", path, errno);
  impl_ = std::make_unique<Impl>(Impl{std::make_shared<Channel>(Channel::Kind::File, path, fd)});
}

void RecordFile::open_stdin() {
  close();
  impl_ = std::make_unique<Impl>(Impl{stdin_channel()});
}

void RecordFile::open_stdout() {
  close();
  impl_ = std::make_unique<Impl>(Impl{stdout_channel()});
}

void RecordFile::open_text(std::string display_name, std::string_view text) {
  close();
  auto c = std::make_shared<Channel>(Channel::Kind::Memory, std::move(display_name));
  // Copies the text, so the caller's need not outlive the call.
  c->mem.assign(text);
  impl_ = std::make_unique<Impl>(Impl{std::move(c)});
}

bool RecordFile::is_open() const { return impl_ != nullptr; }

const std::string& RecordFile::name() const { return impl_ ? impl_->ch->name : no_name(); }

void RecordFile::close() {
  if (!impl_) return;
  // Taken out of the member first, so the object counts as closed even when the flush throws.
  auto impl = std::move(impl_);
  impl->ch->flush_writes();
}

bool RecordFile::read_view(std::string_view& record) { return channel(impl_).read(record); }

bool RecordFile::read_line(std::string& record) {
  std::string_view v;
  if (!channel(impl_).read(v)) return false;
  record.assign(v);
  return true;
}

void RecordFile::write_line(std::string_view record) { channel(impl_).write(record); }
void RecordFile::rewind() { channel(impl_).rewind(); }
void RecordFile::backspace() { channel(impl_).backspace(); }
void RecordFile::end_file() { channel(impl_).end_file(); }
void RecordFile::check_writable() const {
  if (impl_) impl_->ch->check_writable();
}
void RecordFile::flush() {
  if (impl_) impl_->ch->flush_writes();
}
int64_t RecordFile::record_number() const { return impl_ ? impl_->ch->recno : 0; }
std::string RecordFile::contents() { return channel(impl_).contents(); }

}  // namespace mirtal
