#pragma once
// Values several windows share, and the small text helpers they call.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace globl {

// Module values (texts start empty, numbers at 0).
extern QString Sprache;                 // language code, "de" from start-up on
extern QString Pfad_Trenner;            // path delimiter appended by folder builders
extern QString Kuerzel_Eingabe_Hinweis; // hint of every tag input field
extern int Basishoehe;                  // base height of the main window
extern int Ziel_Feld;                   // field that receives a word picked in the all-tags list
extern QByteArray RGT_Kopf;             // head of the registration file read last (up to 16 MiB with the tail)
extern QString RGT_Tagfeld;             // tag text of the registration file read last
extern QByteArray RGT_Rest;             // tail of the registration file read last
// The shared texts and numbers above back to their start values (a program started again, tests).
void Modulwerte_zuruecksetzen();

// Character sets of the three filters.
extern const QString Zeichen_Kuerzel;
extern const QString Zeichen_Titel;
extern const QString Zeichen_Buchstaben;

// The text with every TAB, CR and LF a blank, so that it stays one line of a playlist file or
// a tag field; every other character keeps its place.
QString Eine_Zeile(const QString& text);
// The German text while the language is "de", else the other one.
QString Text_nach_Sprache(const QString& deutsch, const QString& andere);
// How many bytes of the text equal the one-byte character.
int Zeichen_zaehlen(const QString& text, const QString& zeichen);
// Splits the text at every separator; empty pieces kept, the empty text gives no piece.
void String_in_Liste_teilen(QChar trenner, const QString& text, QStringList& liste);
// Removes later exact duplicates; the first occurrence keeps its place.
QStringList& Doppelte_entfernen(QStringList& liste);

QString Zeichen_filtern_Kuerzel(const QString& text);
QString Zeichen_filtern_Titel(const QString& text);
QString Zeichen_filtern_Buchstaben(const QString& text);

// Key codes a tag input accepts.
bool Tasten_Kuerzel(unsigned char code);
// The key to put in place of the pressed one; NUL drops the key, "," and ";" become "|".
char Kuerzel_Taste_filtern(char taste);

// The text without the characters of codes 0 to 32 at both ends (other spaces stay).
QString Trimmen(const QString& text);

// Every file access from an archive path goes through here. On Windows the path as it stands; where
// there are no drive letters, a path in keyboard form "I:/..." is turned back into the "/..." it came from.
QString Pfad_umsetzen(const QString& pfad);

// A path the file system gave (a file search, a file dialog) as the archive and the playlist keep
// it: the platform's own separators as "/" (only where that separator is "\": elsewhere a "\" is a
// character of a name and stays), and "I:" in front of a path that starts with "/". Nothing else
// changes, so Pfad_umsetzen of the result names exactly the file found.
QString Pfad_aus_Dateisystem(const QString& pfad);

} // namespace globl
