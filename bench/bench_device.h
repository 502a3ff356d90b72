// The device every benchmark runs on: a fresh folder under the temp dir,
// created on first use, attached to this process and removed at exit.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

// Attaches the process to the benchmark device (once) and returns its folder.
// The default image folder \Windows\Vantalo\default holds the icons of data/.
const std::string& Device();

// Host path of a device path such as \Windows\Vantalo\x.xml.
std::string HostPath(const std::string& devicePath);
void PutFile(const std::string& devicePath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);

// Sets ThemeFile (or deletes it when path is empty).
void SetThemeFile(const std::u16string& path);

// CPU time of the calling thread in seconds, for benchmarks that time a total
// and its floors in turn within each iteration (their "paired" rows).
double ThreadSeconds();

// What scripts/bench reads back from every run: the input size for the growth
// check and the input's description for the table.
inline void Describe(benchmark::State& state, int64_t n, const std::string& input) {
  state.counters["n"] = static_cast<double>(n);
  state.SetLabel(input);
}

}  // namespace bench
