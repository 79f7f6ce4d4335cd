#pragma once
// Title clean-up and the small string helpers. No window is needed here.
// The numbering removal counts characters (code points); the icon-suffix cut
// and the four helpers count UTF-8 bytes.
#include <QString>

namespace titel {

// Cuts a leading numbering from a title of at least 9 characters: of its first
// 6 characters, those in front of the first letter, umlaut, ß, blank or
// parenthesis go; the result is trimmed of blanks and control characters.
QString Nummerierung_entfernen_Stage2(const QString& titel);

// Cuts an icon suffix: when the fifth byte from the end is ".", that dot and
// the four bytes after it go.
QString Ikonangabe_entfernen(const QString& titel);

// Last byte, first byte, the text without its last byte, without its first byte.
// A one-byte text gives itself (search) or the empty text (removal); the empty
// text gives the empty text. Callers compare with a one-byte character first,
// so no character in use is ever split.
QString Letztes_Zeichen_suchen(const QString& text);
QString Erstes_Zeichen_suchen(const QString& text);
QString Letztes_Zeichen_entfernen(const QString& text);
QString Erstes_Zeichen_entfernen(const QString& text);

} // namespace titel
