#pragma once

#include <functional>

// Runs work in a child process that permissions bind, and answers what work returned,
// or -1 when it could not run there. The superuser, whose rights let it read any folder,
// becomes the user nobody first. Windows has no such child: there it answers -1.
int RunUnprivileged(const std::function<int()>& work);
// What work answers when its checks pass, so that -1 and crashes never pass.
inline constexpr int kUnprivilegedPassed = 42;
