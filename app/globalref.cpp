#include "app/global.h"

// The one reference through which every part of the program reaches the
// services object; set while it lives.
TformGlobal *formGlobal = nullptr;
