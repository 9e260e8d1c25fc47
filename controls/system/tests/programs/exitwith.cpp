// Exits with the number given as its first argument (after an optional
// sleep in milliseconds as the second), for the launcher's tests. With a
// third argument it first writes, into a file of that name in its working
// folder, its arguments one a line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  int code = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc > 3) {
    if (FILE* f = std::fopen(argv[3], "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  if (argc > 2) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  return code;
}
