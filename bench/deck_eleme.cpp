// Reads decks whose ELEME block expands to N elements and whose CONNE block
// has about 3N connections, for N = 10^4, 10^5 and 10^6, and reports the time
// per element and its ratio to the smallest deck: flat means linear.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "input/input_blocks.h"

namespace {

using namespace mirtal;

std::string part_name(int p) {
  static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(3, 'A');
  s[0] = k[(p / (36 * 36)) % 36];
  s[1] = k[(p / 36) % 36];
  s[2] = k[p % 36];
  return s;
}

// Each part names 100 elements (numbers 0 to 99) from one sequence record;
// three connection records per part join its elements along and across parts.
void make_deck(int parts, std::string& eleme, std::string& conne) {
  char rec[128];
  for (int p = 0; p < parts; ++p) {
    std::snprintf(rec, sizeof rec, "%s 0   99    1   %2d%10s%10s%10s%10s%10s%10s\n",
                  part_name(p).c_str(), 1 + p % 3, "1.0", "", "", "1.", "2.", "3.");
    eleme += rec;
  }
  eleme += "\n";
  for (int p = 0; p < parts; ++p) {
    const std::string a = part_name(p), b = part_name((p + 1) % parts), c = part_name((p + 7) % parts);
    std::snprintf(rec, sizeof rec, "%s 0%s 1   98    1    1    1%10s%10s%10s%10s\n", a.c_str(),
                  a.c_str(), "0.5", "0.5", "1.", "0.");
    conne += rec;
    std::snprintf(rec, sizeof rec, "%s 0%s 0   99    1    1    2%10s%10s%10s%10s\n", a.c_str(),
                  b.c_str(), "0.5", "0.5", "1.", "0.");
    conne += rec;
    std::snprintf(rec, sizeof rec, "%s 0%s 0   99    1    1    3%10s%10s%10s%10s\n", a.c_str(),
                  c.c_str(), "0.5", "0.5", "1.", "-1.");
    conne += rec;
  }
  conne += "\n";
}

double seconds_per_element(int parts, const std::filesystem::path& dir, int& ncon) {
  std::string eleme, conne;
  make_deck(parts, eleme, conne);
  RunState rs;
  InputState in;
  rs.dims.NROKMX = 3;
  rs.n.NM = 3;
  rs.rock.MAT.allocate(3, 5);
  rs.files.in.open_text("deck", eleme + conne);
  rs.files.out.open_text("listing", "");
  rs.files.MESH.open_new((dir / "MESH").string());
  const auto t0 = std::chrono::steady_clock::now();
  ELEME_block(rs, in);
  CONNE_block(rs, in);
  rs.files.MESH.flush();
  const auto t1 = std::chrono::steady_clock::now();
  ncon = rs.n.NCON;
  return std::chrono::duration<double>(t1 - t0).count() / (100.0 * parts);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_deck";
  std::filesystem::create_directories(dir);
  double base = 0;
  int warm = 0;
  seconds_per_element(100, dir, warm);  // first touch of the allocator and the file system
  std::printf("%10s %10s %16s %8s\n", "elements", "connections", "us per element", "ratio");
  for (int parts : {100, 1000, 10000}) {
    int ncon = 0;
    const double t = seconds_per_element(parts, dir, ncon);
    if (base == 0) base = t;
    std::printf("%10d %10d %16.3f %8.2f\n", 100 * parts, ncon, t * 1e6, t / base);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
