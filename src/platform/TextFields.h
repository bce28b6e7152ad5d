// The text fields of the system's forms. What is typed into a field is kept as CP932 bytes, where
// a character CP932 lacks would become '?' unseen; so a form is accepted only while its fields
// hold none, and every form asks TextFieldsFitCp932 as it is accepted (the modal forms' base, the
// input bar, the input box). Fields that hold file or folder names are no CP932 text: a path
// keeps any character in its path form, so such a field is marked where it is made and the check
// leaves it alone.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Marks a field that holds a file or folder name, or a widget inside which such fields are made
// (a list whose items are renamed in place, where the editor comes and goes).
void MarkPathField(QWidget* widget);
// True when the widget or one of its parents up to its window is marked.
bool IsPathField(const QWidget* widget);

// The refusal of text holding the characters lacking (each occurrence, in order, as
// CharactersCp932Lacks gives them): 「CP932 にない文字 3
// 個（「é」「한」「글」）は入力できません。」, each character named once, ten at most.
QString Cp932RefusalText(const QStringList& lacking);

// True when every field of the form the user can type into holds only characters CP932 has: its
// line edits (an editable combo box's too) and text edits that are not read-only, enabled and
// shown (on whichever page of a tab widget), path fields aside. Else the first field that holds
// others gets the focus, on its tab page, with the first such character selected, one error box
// names the characters of every such field, and nothing of the text is changed.
bool TextFieldsFitCp932(QWidget& form);

// True when the form has a field the user can type into (as TextFieldsFitCp932 finds them), also
// before it first shows: a form that asks only for a choice of buttons (a message box, a
// confirmation) has none.
bool TakesTypedText(const QWidget& form);
