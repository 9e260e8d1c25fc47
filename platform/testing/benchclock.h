// Clocks and the load figure the benchmarks run by hand print beside their
// times. Each benchmark keeps its own rounds and medians; these are the
// readings they share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"

// The calling thread's processor time in seconds (in 10 ms steps under
// Wine): unlike wall time it does not grow with the load beside it.
inline double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto value = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(value(kernel) + value(user)) / 1e7;
}

// Wall time from the performance counter, fine to the microsecond.
inline double WallSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

// The machine's load average over 1, 5 and 15 minutes as Linux reports it
// (under Wine the root folder is drive Z:); "n/a" elsewhere.
inline std::string LoadAverage() {
  FILE* f = std::fopen("Z:\\proc\\loadavg", "r");
  if (!f) return "n/a";
  char text[128] = {};
  if (!std::fgets(text, sizeof text, f)) text[0] = 0;
  std::fclose(f);
  std::string load(text);
  const size_t third = load.find(' ', load.find(' ', load.find(' ') + 1) + 1);
  return third == std::string::npos ? load : load.substr(0, third);
}

// The wall and processor times of a side's rounds, and their medians.
struct TRoundTimes {
  std::vector<double> Wall, Cpu;
  template <class F>
  void Run(F&& work) {
    const double cpu = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    Wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Cpu.push_back(ThreadSeconds() - cpu);
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double WallMedian() const { return Median(Wall); }
  double CpuMedian() const { return Median(Cpu); }
  // The thread clock steps by 10 ms under Wine: for rounds of a few steps
  // the mean of all rounds resolves what a median of steps cannot.
  double CpuMean() const {
    double total = 0;
    for (double t : Cpu) total += t;
    return Cpu.empty() ? 0 : total / static_cast<double>(Cpu.size());
  }
};
