// The system clipboard as plain text: the bridge the copy-text commands put their CP932 text
// through. Nothing else of the clipboard is needed here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Replaces the clipboard's content with the text (CP932 bytes). False when there is no GUI
// application to own a clipboard, as in a console run.
bool SetClipboardText(std::string_view cp932);
// The clipboard's plain text as CP932 bytes; nothing when it holds no text or there is no GUI
// application.
std::optional<std::string> ClipboardText();
