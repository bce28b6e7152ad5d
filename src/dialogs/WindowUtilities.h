// Window utilities of the frame and the commands: the caption painter, the painting of a window
// before long work and the file list copier.
#pragma once

#include <string>

class QWidget;

// Caption bars and their buttons belong to the window manager here: nothing to paint.
void DrawWindowCaption(QWidget* window);

// Paints a shown window now, before work that keeps the event loop from running: waits (at most
// a second) until the window system shows it, then paints it and its children. Without this a
// window shown just before a long read stays unpainted (black on X) until the read ends. User
// input that comes meanwhile waits for the event loop. Nothing happens to a hidden window.
void PaintNow(QWidget& window);

// Copies files into a folder. The list holds the file names separated by "|" (a single name
// without "|" is one file). A progress window with a cancel button shows while the files are
// copied; a file of the same name in the folder is replaced after the user agrees (Yes: this
// one, No: skip it, Cancel: stop). True when every file was copied or skipped by the user;
// false when one could not be copied (the user is told which), when the folder is missing or
// when the user cancelled.
bool CopyFiles(const std::string& fileList, const std::string& destinationFolder);
