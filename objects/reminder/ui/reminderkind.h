#pragma once
// The reminder as a kind of the program (objects/ui/kindregistry.h): its list
// window as the first page of the Main Window, command message 2341, the
// editor for its list, and the message windows' part of the options.

// Registers the reminder kind and installs the reminder editor for its list.
void RegisterReminderKind();
