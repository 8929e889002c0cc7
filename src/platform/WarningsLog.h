#pragma once

// The warnings log: every warning, message and report line also goes to the log files
// ("warnings.log", and the file named by the "LogTo" option) while the log runs.

// Always true.
bool StartLog();
// Writes the closing line for exitCode into every log file and closes them; later
// output goes to the debugger output again.
void StopLog(int exitCode);
