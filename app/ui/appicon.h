#pragma once
#include <QIcon>

// The program's icon, drawn at every size the desktop asks for.
QIcon AppIcon();
