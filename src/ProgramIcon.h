#pragma once

#include <QIcon>

// The program's icon, drawn from its SVG (built into the program) at the sizes desktops ask for.
QIcon programIcon();
