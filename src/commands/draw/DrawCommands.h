// The drawing commands built so far join the document windows: their click handlers are
// registered per mode before the frame binds its command actions (a mode with a click handler
// counts as a built command, so its actions are enabled).
#pragma once

void RegisterDrawCommands();
