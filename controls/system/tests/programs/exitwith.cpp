// Exits with the number given as its first argument (after an optional
// sleep in milliseconds as the second), for the launcher's tests.
#include <cstdlib>
#include <thread>
#include <chrono>

int main(int argc, char** argv) {
  int code = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc > 2) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  return code;
}
