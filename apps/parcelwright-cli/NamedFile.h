#pragma once

#include <CLI/CLI.hpp>

// Checks an argument that names a file or folder the tool needs on disk: archives,
// packages and projects are read and written with random access, so "-" cannot stand
// for standard input or output and would only make a file of that name.
CLI::Validator NamedFile();
