#pragma once

// What the stub answers whoever ran the package: a script needs to know whether the
// package was installed.
enum StubExitCode : int {
  StubExit_Installed = 0,  // also: help, version or listing shown
  StubExit_Failed = 1,     // failed, refused, declined or closed; nothing to ask with
  StubExit_Usage = 2,
};
