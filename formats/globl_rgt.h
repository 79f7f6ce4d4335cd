#pragma once
// The tag field of a registration file (".RGT"): in a file whose byte 6 is
// 0x0E, the 508 bytes that begin six bytes after the first "BHd" 0x02. The
// keyboard keeps its tags there, separated by blanks, a blank inside a tag as "_".
//
// A file is written only after a read of that same file found its field: the
// writer refuses every file but the one last read, and that one too when its
// read found no tag field or when its bytes outside the field changed since.
// A field that would begin beyond the end of the file, or cover the byte at
// offset 6 (a marker at offset 0), is no field.
//
// Files of any size are read and written piece by piece: memory stays small
// however large the file, and runs of NUL bytes in a sparse file stay holes.
#include <QByteArray>
#include <QString>

namespace globl {

// Length of the tag field and the most text the writer puts into it.
inline constexpr int RGT_Feldlaenge = 508;
inline constexpr int RGT_Textlaenge = 502;

// The whole file as bytes. Throws platform::Error when it cannot be read.
QByteArray Datei_in_String_laden(const QString& pfad);

// The tag list in the file's bytes ("" when it has no tag field or an empty one).
// Sets RGT_Kopf, RGT_Tagfeld and RGT_Rest when the field is found, else leaves them;
// head and tail together larger than 16 MiB are not kept (RGT_Kopf and RGT_Rest then empty).
// Bytes that come from no named file allow no write afterwards.
QString RGT_Tags_extrahieren(const QByteArray& datei, bool* gefunden = nullptr);

// The tag list of the file ("" when it has no tag field or an empty one); a read
// that finds the field allows RGT_Tags_schreiben on this path. *gefunden tells
// whether the field was found. Throws platform::Error when the file cannot be read.
QString RGT_Tags_lesen(const QString& pfad, bool* gefunden = nullptr);

// The tag field of a file as RGT_Tags_lesen finds it (the same tags, field bytes and finding),
// read only as far as the field reaches: the head up to the field and the field, not the tail.
// Keeps none of the file's other parts and allows no write: after it, RGT_Tags_schreiben needs
// a read of RGT_Tags_lesen again. Throws platform::Error as RGT_Tags_lesen does.
struct RGT_Feldinhalt {
    bool gefunden = false;
    QString tags;     // "" when there is no field or an empty one
    QByteArray feld;  // the field's bytes (508, fewer where the file ends inside it); empty without field
};
RGT_Feldinhalt RGT_Feld_lesen(const QString& pfad);
// The same read where the path names a file that is no link (its last part) and whose bytes come
// without a failure: true, with what the read found. Else false and nothing read: RGT_Feld_lesen
// reads the file, or gives the reason it cannot. (Always false where the system offers no such read.)
bool RGT_Feld_lesen_ohne_Verknuepfung(const QString& pfad, RGT_Feldinhalt& inhalt);

// Puts the tag list (cut to 502 bytes at a tag boundary) into the field of the
// file last read, through the file writer: the file is afterwards either the old
// or the new one, also on a full disk. Returns false and gives the reason in *fehler when the write was
// refused or failed; the file is then unchanged. A field that already holds exactly these
// bytes is not rewritten: true, and *geaendert false (true when the file was rewritten).
[[nodiscard]] bool RGT_Tags_schreiben(const QString& pfad, const QString& tags, QString* fehler = nullptr,
                                      bool* geaendert = nullptr);

// The 508 bytes that RGT_Tags_schreiben puts into the field for this tag list.
QByteArray RGT_Feldbytes(const QString& tags);

// The bytes of the tag field as the last read found them (508, fewer where the file ends
// inside the field); empty when that read found no field.
QByteArray RGT_Feld_gelesen();

// The text cut to at most n UTF-8 bytes, ending with the last "|" at or before
// byte n; a longer text without "|" there gives the empty text.
QString Tags_auf_Laenge_kuerzen(const QString& text, int n);

} // namespace globl
