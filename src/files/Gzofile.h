// Pictures with JW_CAD drawings. The format has no record for a placed picture, so a drawing's
// pictures travel either as picture texts inside the drawing ("^@BM" + file name, width, height
// and fit mode; the reader in Jwcfile turns them back) or in the companion file beside it: the
// drawing's name with the extension ".gzo", one text line per picture:
//   X1,Y1,X2,Y2,"file name",mode,layer,visible,searchable
// with the rectangle in drawing-file units (paper mm / PaperScaleFactor).
#pragma once

#include "files/Jwcfile.h"

#include <string>
#include <vector>

class TScaleCanvas;
struct TAText;

// The companion path of a drawing path: its extension replaced by ".gzo".
std::string JwCompanionPath(const std::string& drawingPath);

// Writes the companion of the drawing path through the platform's file replacement; -1 without
// a message when the drawing has no picture, -1 with a message when it cannot be written.
TJwResult WriteJwImageFile(TScaleCanvas& canvas, const std::string& drawingPath);
// Reads a companion file (its own path) and adds its pictures. A line that starts with white
// space is skipped; a line with fewer fields keeps the values of the line before for the rest.
// A damaged file (a zero byte, a line without its four numbers, a field that is no number) adds
// nothing and gives a message.
TJwResult ReadJwImageFile(TScaleCanvas& canvas, const std::string& path);
// Adds a picture text for every picture (kind 1, base point the picture's lower-left corner);
// gives the texts added, none when the drawing has no picture.
std::vector<TAText*> ImagesToJwTexts(TScaleCanvas& canvas);
// Writes the drawing with a picture text for every picture: the texts are added, the drawing
// written, and those very texts removed again (the drawing's own texts stay, whatever they
// hold); the text counter and Modified are as the write left them.
TJwResult WriteJwDrawingWithPictureTexts(TScaleCanvas& canvas, const std::string& path);

// The save of the JW_CAD format with its pictures: a drawing without pictures is written as it
// is; with pictures the user chooses (Yes) the companion file, (No) picture texts inside the
// drawing, or (Cancel) no save. A companion that cannot be written leaves the drawing modified.
TJwResult SaveJwDrawing(TScaleCanvas& canvas, const std::string& path);
QString JwPictureChoiceQuestion();
// After a drawing was opened: when its companion exists, asks "補助ファイルが存在します。
// 読み込みますか？" and on Yes reads it. Code 0 also when there is none or the user declined.
TJwResult OfferJwCompanion(TScaleCanvas& canvas, const std::string& drawingPath);
