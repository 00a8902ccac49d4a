// Stands in for libFuzzer where the code under test needs Windows. It takes the same arguments and
// mutates the seeds at random, without coverage. Each input is saved before it runs, so the one
// that crashed or hung is left behind; naming that file runs it alone.
#include "platform/com/apartment.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kLongestInput = 1 << 16;
constexpr auto kHang = std::chrono::seconds(30);

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The string is passed by pointer and size, so zero bytes inside an input are kept.
void RunOne(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Makes new inputs from random seeds. The list of seeds must not be empty, since Below divides by
// its size.
class Mutator {
 public:
  explicit Mutator(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

  std::string Next() {
    std::string input = AnySeed();
    // Applies one to eight changes, each to the result of the one before. Growth is cut back only
    // after the last of them.
    for (size_t changes = 1 + Below(8); changes > 0; --changes) Change(input);
    return input.substr(0, kLongestInput);
  }

 private:
  size_t Below(size_t limit) { return random_() % limit; }
  const std::string& AnySeed() { return seeds_[Below(seeds_.size())]; }

  // May be empty, when the random start falls on the end of the seed.
  std::string AnyPiece() {
    const std::string& seed = AnySeed();
    return seed.substr(Below(seed.size() + 1), 1 + Below(24));
  }

  void Change(std::string& input) {
    constexpr char kExtremes[] = {0, 1, 0x7F, static_cast<char>(0x80), -1};
    // May equal the size. The string operations below accept that position: replacing there
    // appends, and erasing there does nothing.
    const size_t at = Below(input.size() + 1);
    switch (Below(7)) {
      case 0: input.replace(at, 1, 1, static_cast<char>(random_())); break;
      case 1: {
        const size_t count = 1 + Below(4);
        input.replace(at, count, count, kExtremes[Below(std::size(kExtremes))]);
        break;
      }
      case 2: input.insert(at, 1, static_cast<char>(random_())); break;
      case 3: input.erase(at, 1 + Below(8)); break;
      case 4: input.resize(at); break;
      case 5: input.insert(at, AnyPiece()); break;
      default: {
        const std::string piece = AnyPiece();
        // Up to 399 copies of at most 24 bytes add 9576 bytes at most in one change.
        for (size_t copies = Below(400); copies > 0; --copies) input.insert(at, piece);
      }
    }
  }

  std::vector<std::string> seeds_;
  std::mt19937_64 random_{std::random_device()()};
};

void Fuzz(Mutator mutator, std::chrono::seconds duration, const fs::path& lastInput) {
  std::atomic<Clock::time_point> progress = Clock::now();
  // Compares the start time of the current input with the clock ten times a second. _Exit runs no
  // destructors and does not return to Fuzz, so the saved input stays on disk.
  const std::jthread watchdog([&](const std::stop_token& stop) {
    for (; !stop.stop_requested(); Sleep(100)) {
      if (Clock::now() - progress.load() < kHang) continue;
      std::fputs("an input hangs\n", stderr);
      std::_Exit(1);
    }
  });

  size_t runs = 0;
  // The assignment does two jobs: it stamps the start of this run for the watchdog and supplies
  // the time to compare with the end.
  for (const auto end = Clock::now() + duration; (progress = Clock::now()) < end; ++runs) {
    const std::string input = mutator.Next();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // input runs.
    std::ofstream(lastInput, std::ios::binary) << input;
    RunOne(input);
  }
  fs::remove(lastInput);
  std::printf("Done %zu runs\n", runs);
}

}  // namespace

int main(int argc, char** argv) {
  const zd::ComApartment apartment;
  std::chrono::seconds duration{10};
  std::string prefix;
  // The empty seed keeps the list from being empty when no directory is given.
  std::vector<std::string> seeds = {""};
  for (const std::string& argument : std::vector<std::string>(argv + 1, argv + argc)) {
    // Without an equals sign, npos + 1 wraps to 0 and the value is the whole argument.
    const std::string value = argument.substr(argument.find('=') + 1);
    if (argument.starts_with("-max_total_time=")) {
      duration = std::chrono::seconds(std::stoi(value));
    } else if (argument.starts_with("-artifact_prefix=")) {
      prefix = value;
    } else if (fs::is_directory(argument)) {
      for (const auto& file : fs::directory_iterator(argument)) seeds.push_back(ReadFile(file));
    } else {
      // A file named on the command line runs alone, and the arguments after it are ignored.
      RunOne(ReadFile(argument));
      return 0;
    }
  }
  // The seeds run unchanged once before any mutation.
  std::ranges::for_each(seeds, RunOne);
  Fuzz(Mutator(std::move(seeds)), duration, prefix + "last-input");
}
