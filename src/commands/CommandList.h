// The registration rows of the commands: one row per mode, in mode order. A built command has
// its object in the row; the other rows carry only the kinds of length, angle, scale and distance
// their entries use. InstallCommandList puts the list in use for the document windows and the
// frame; the program does it before the frame is built, so that the frame binds the built
// commands' actions.
#pragma once

#include "document/Command.h"

#include <span>

std::span<const TCommandRow> CommandList();
void InstallCommandList();
