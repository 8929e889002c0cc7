// A window program that misbehaves on request, to show what the stub makes of it.
// The stub names it and gives it the package's path: here the name is the exit code
// to end with, and the path the message to write where a window says it has started.
#include "WindowEntry.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  for (const char* message = argv[1]; *message != '\0';) {
    const ssize_t n = ::write(kWindowReadyChannel, message, std::strlen(message));
    if (n <= 0) return 3;
    message += n;
  }
  return std::atoi(argv[0]);
}
