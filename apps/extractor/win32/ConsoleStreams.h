#pragma once

// A window program has no console of its own. For its command-line options it writes
// where the caller redirected its output, or else to the console of the program that
// started it, where there is one. Both output streams are binary, so that lines end
// in "\n" as elsewhere.
void ConnectConsoleStreams();
