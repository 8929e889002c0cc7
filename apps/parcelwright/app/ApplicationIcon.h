#pragma once

#include <QIcon>

// The program's icon (frame, About box and desktop entry), compiled into the program.
QIcon ApplicationIcon();
