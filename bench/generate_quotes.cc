// Writes deterministic, realistic quote files for the benchmarks:
//   generate_quotes daily LINES FILE
//   generate_quotes history LINES FILE
//   generate_quotes days COUNT LINES DIRECTORY   (COUNT daily files)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A small linear congruential generator: the same files on every machine.
struct Random {
  // The state wraps modulo 2^64, as unsigned arithmetic does on every platform. The top 31 bits
  // are returned because the low bits of such a generator repeat with short periods.
  std::uint64_t state;
  std::uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // `n` must not be 0; the result runs from 0 to n - 1.
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// A base of 4010 gives 4010 to 4210 cents, at most 5 % above it. 4055 is written "40.55", or
// "40,55" one time in three, and gets a third decimal one time in four.
void append_price(std::string& line, Random& random, std::uint32_t base) {
  const std::uint32_t cents = base + random.below(base / 20 + 1);
  const bool three = random.below(4) == 0;
  const char separator = random.below(3) == 0 ? ',' : '.';
  line += std::to_string(cents / 100);
  line += separator;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, "%02u", cents % 100);
  line += fraction;
  if (three) line += static_cast<char>('0' + random.below(10));
}

// The four prices share one base, between 1.00 and 5000.99, so they stay close to one another as a
// day's prices do.
void append_quote(std::string& line, Random& random, char separator) {
  const std::uint32_t base = 100 + random.below(500000);
  for (int i = 0; i < 4; ++i) {
    append_price(line, random, base);
    line += separator;
  }
  line += std::to_string(random.below(5000000));
  line += "\r\n";
}

std::string daily_line(Random& random) {
  std::string line;
  const char separator = random.below(2) == 0 ? ';' : '\t';
  char code[16];
  // Seven codes in ten have an ISIN's shape, "FR" and ten digits; the others are six digits from
  // 000001 up, never the number 0, for which ticker_from_code gives no ticker.
  if (random.below(10) < 7)
    std::snprintf(code, sizeof code, "FR%010u", random.below(2000000000));
  else
    std::snprintf(code, sizeof code, "%06u", 1 + random.below(999999));
  line += code;
  line += separator;
  line += "SOCIETE ";
  line += std::to_string(random.below(100000));
  line += separator;
  append_quote(line, random, separator);
  return line;
}

std::string history_line(Random& random, std::uint32_t index) {
  // Days stop at 28, valid in every month, so a year takes 12 x 28 = 336 lines: index 336 gives
  // 01/01/1991. Dates repeat after 40 such years, 13440 lines.
  char date[16];
  std::snprintf(date, sizeof date, "%02u/%02u/%04u;", 1 + index % 28,
                1 + (index / 28) % 12, 1990 + (index / 336) % 40);
  std::string line = date;
  append_quote(line, random, ';');
  return line;
}

bool write_daily(const std::string& path, long lines, Random& random) {
  // Binary mode keeps each CR LF as it is where text mode would translate the LF.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs("Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n", file);
  // The header is the first of `lines`, so a count of 1 or less writes the header alone.
  for (long i = 1; i < lines; ++i) std::fputs(daily_line(random).c_str(), file);
  return std::fclose(file) == 0;
}

bool write_history(const std::string& path, long lines, Random& random) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs("Indice de test;RGA=FR0000000009;\r\n", file);
  for (long i = 1; i < lines; ++i)
    std::fputs(history_line(random, static_cast<std::uint32_t>(i)).c_str(),
               file);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Random random{20100611};
  const std::string kind = argc > 1 ? argv[1] : "";
  bool ok = false;
  if (kind == "daily" && argc == 4) {
    ok = write_daily(argv[3], std::atol(argv[2]), random);
  } else if (kind == "history" && argc == 4) {
    ok = write_history(argv[3], std::atol(argv[2]), random);
  } else if (kind == "days" && argc == 5) {
    ok = true;
    const long count = std::atol(argv[2]);
    // One generator runs on through all the days, so the files differ; the first failure ends the
    // loop. Day 30 is named "/20000203.txt".
    for (long day = 0; ok && day < count; ++day) {
      char name[32];
      std::snprintf(name, sizeof name, "/%04ld%02ld%02ld.txt", 2000 + day / 336,
                    1 + (day / 28) % 12, 1 + day % 28);
      ok = write_daily(argv[4] + std::string(name), std::atol(argv[3]), random);
    }
  } else {
    std::fputs(
        "usage: generate_quotes daily|history LINES FILE\n"
        "       generate_quotes days COUNT LINES DIRECTORY\n",
        stderr);
    return 2;
  }
  // The file or folder it could not write, named as given.
  if (!ok)
    std::perror(("generate_quotes: " + std::string(argv[argc - 1])).c_str());
  return ok ? 0 : 1;
}
