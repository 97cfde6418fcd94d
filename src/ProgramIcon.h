#pragma once

#include <QIcon>

// The program's icon at the sizes desktops ask for, drawn from its SVG when the program was built.
QIcon programIcon();
