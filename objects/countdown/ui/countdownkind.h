#pragma once
// The countdown as a kind of the program (objects/ui/kindregistry.h): its list
// window as the Main Window's countdown page, the web export page (display
// mode 6), command message 2351, the editor for its list, and the countdowns'
// desktop windows.

// Registers the countdown kind, installs the countdown editor and the web
// export page for its list and the factory of the countdowns' desktop windows.
void RegisterCountdownKind();
