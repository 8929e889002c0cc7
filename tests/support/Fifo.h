#pragma once

#include <string>

// Makes a FIFO at path, which blocks whoever opens it for reading until a writer
// comes. False where it cannot be made (Windows has none).
bool CreateFifo(const std::string& path);
