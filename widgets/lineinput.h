#pragma once
// One-line values: a value that becomes a field of a line in a file (a playlist
// row) must hold no TAB, CR or LF, or the file reads back with more rows or
// shifted fields. Each of them becomes a blank.
#include <QString>

class QWidget;

namespace platform {


// Makes an input field (a line edit, an editable combo box or a memo) turn TAB, CR and LF
// (in a memo: its line and paragraph breaks) into blanks as they are typed, pasted or set.
// Other widgets are left alone.
void keepOnOneLine(QWidget* field);

} // namespace platform
