// Font faces: the Japanese Windows face names drawings carry ("ＭＳ ゴシック", "MS Gothic" ...)
// are drawn with the IPA fonts of the same design, through Qt's font substitutions. The model
// keeps the original names; only the faces Qt looks up are substituted.
#pragma once

#include <QFont>
#include <string_view>

// Registers the substitutions once; every later call does nothing.
void InstallFontSubstitutions();

// A font of the face named by CP932 bytes, with the substitutions installed. A name beginning
// with "@" names the vertical-writing form of the face: the family is looked up without it.
QFont FontOfFace(std::string_view cp932Name);
