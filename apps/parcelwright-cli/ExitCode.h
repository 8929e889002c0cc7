#pragma once

// What the tool answers the script that ran it.
enum ExitCode : int {
  Exit_Ok = 0,
  Exit_Failed = 1,
  Exit_Usage = 2,
};
