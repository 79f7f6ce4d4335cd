#pragma once
// Keyboard playlists as text: the line format, the tab split of a line, the
// split of a registration path into the four path columns of the playlist
// table and their join, the sort numbers, the text listings and the time
// stamp of proposed names. No window is needed here.
#include "formats/globl.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The nine texts the split routines return, text 1 to text 9.
struct Funktions_Rueck_keyb {
    std::array<QString, 9> texte;
    // Text number n (1 to 9).
    QString& text(int n) { return texte.at(n - 1); }
    const QString& text(int n) const { return texte.at(n - 1); }
};

namespace playlist {

// The first line of every playlist file.
inline const QString Kopfzeile = QStringLiteral("TITLE\tFILEPATH\tREGIST\tOPENVIEWER");

// Leading and trailing characters with the codes 0 to 32 go.
using globl::Trimmen;

// One playlist line (without line end): the four fields joined by TAB.
QString Playlistzeile(const QString& titel, const QString& pfad, const QString& reg, const QString& open);

// Splits a line at its TABs into texts 1 to 9 of the record, each trimmed;
// fields from the tenth on are dropped, texts no field reached keep their value.
void String_auftrennen_Tab_getrennt_n(const QString& zeile, Funktions_Rueck_keyb& rueck);

// The four path columns of a playlist row.
struct Pfadteile {
    QString Laufw;    // drive, the first three characters ("I:/")
    QString Pfad;     // folders between the drive and the registration-bank folder, ending with "/"
    QString RegBk;    // registration-bank folder, ending with "/"
    QString FileName; // the text after the last "/"
    bool operator==(const Pfadteile&) const = default;
};

// The four path columns as parts of the path itself (nothing copied), for loops over many lines.
struct Pfadteile_Ansicht {
    QStringView Laufw;
    QStringView Pfad;
    QStringView RegBk;
    QStringView FileName;
};
// The split of Playlistpfad_aufspalten, as views into pfad.
Pfadteile_Ansicht Playlistpfad_teilen(QStringView pfad);

// Splits the file path of a playlist line. Drive + folder path + registration-bank
// folder + file name always give the path back; a file right below the drive
// ("I:/Song.RGT") keeps its name and has no folders.
Pfadteile Playlistpfad_aufspalten(const QString& pfad);
// The full path of a row: the four columns joined without anything between them.
QString Pfad_zusammenfassen(const QString& laufw, const QString& pfad, const QString& regbk, const QString& filename);
inline QString Pfad_zusammenfassen(const Pfadteile& t)
{
    return Pfad_zusammenfassen(t.Laufw, t.Pfad, t.RegBk, t.FileName);
}

// A registration-file path split into a record: text 1 the path (trimmed, then as
// globl::Pfad_aus_Dateisystem gives it: a "\" is a separator only where the platform's own
// separator is "\"), 2 its last four characters (the extension), 3 the file
// name without them (the title), 4 the registration-bank folder with "/", 5 the folders
// between the drive and that folder (ending with "/", or empty), 6 the drive (the first
// three characters). Texts 6 + 5 + 4 + 3 + 2 give text 1 back. A file right below the
// drive ("C:/Song.RGT") keeps drive and file name and has no folders.
void RGT_Pfad_fuer_TSV_aufspalten(Funktions_Rueck_keyb& rueck, const QString& pfad);
// The text backwards up to and including its last "/" or "\" (all of it when it holds none).
QString Rueckwaerts_lesen(const QString& text);

// The five-digit sort number: the last five characters of "000000000" + the text.
QString String_5_Zeichen(const QString& zahl);

// Reads a playlist file into its lines. Throws platform::Error when it cannot be read, or when
// its bytes are no playlist text (Playlistzeilen::fehler).
QStringList Playlistdatei_lesen(const QString& datei);

// The lines of a playlist file's bytes as parts of the file's text (no line is copied); a line
// ends at CR, LF or CR LF; a last line without line end counts. Bytes that begin with the
// byte-order mark of UTF-16 or UTF-32 (as an editor saves "Unicode") are read in that form; all
// others are UTF-8 (a byte that is no UTF-8 reads as its stand-in, see platform::bytesToText).
// Bytes that would give a NUL character, or that do not decode in the form their mark names,
// are no playlist text: then there is no line, and fehler() says why.
class Playlistzeilen {
public:
    Playlistzeilen() = default;
    explicit Playlistzeilen(const QByteArray& bytes);
    // Why the bytes are no playlist text (a sentence for the user); empty when they are one.
    const QString& fehler() const { return m_fehler; }
    qsizetype size() const { return qsizetype(m_zeilen.size()); }
    // Line i (from 0), valid while this object lives.
    QStringView at(qsizetype i) const { return QStringView(m_text).mid(m_zeilen[std::size_t(i)].anfang, m_zeilen[std::size_t(i)].laenge); }
    QStringList liste() const; // every line as a text of its own

private:
    struct Bereich {
        qsizetype anfang;
        qsizetype laenge;
    };
    QString m_text;
    std::vector<Bereich> m_zeilen;
    QString m_fehler;
};
// Reads a playlist file as Playlistdatei_lesen does, its lines left in the file's text.
Playlistzeilen Playlistdatei_zeilen(const QString& datei);

// Local time as "yyyymmdd_hhnn" (proposed playlist names, creation line of the listings).
QString Zeitstempel_Playlist(const QDateTime& zeit);

// The text listings written beside a playlist.
// The first six lines of both listings; stempel is the creation time, name the playlist file's name.
QStringList Listenkopf(const QString& stempel, const QString& name);
// "   " + number + pad + title; number and pad take five characters up to row 9999.
QString Nummernzeile(int nummer, const QString& titel);
// "         <- " + path + "    " + registration number + "    " + viewer setting.
QString Pfadzeile(const QString& pfad, const QString& reg, const QString& open);
// The listing file names of a playlist path: P without ".tsv" + "_tsv_lang.txt" / "_tsv_kurz.txt".
QString Langliste_Datei(const QString& playlistpfad);
QString Kurzliste_Datei(const QString& playlistpfad);

} // namespace playlist
