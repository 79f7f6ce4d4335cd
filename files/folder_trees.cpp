// Empty folder trees for sorting registrations on the stick or anywhere the user chooses.
#include "files/folder_trees.h"

#include "formats/globl.h"

#include <QDir>

namespace unit_Playlist_Fundus {
namespace {

const char* const kVoices[] = {"Piano", "Organ", "Strings",    "Woodwind", "Guitar",    "Bass",
                               "Pad",   "DrumKit", "E_Piano",  "Accordion", "Brass",    "Choir",
                               "E_Guitar", "Percussion", "Synth", "Ensemble"};

const char* const kStyles[] = {"Pop",    "RetroPop", "Dance", "Entertainer", "Jazz",          "Latin",
                               "Movie&Show", "trad&Folk", "Rock", "Oldies",  "R&B",           "Country",
                               "EasyListening", "Ballroom", "Classic&Events"};

// Ordner stands for one folder, listed with a closing delimiter. The other three kinds list only
// the subfolders below the step's name, and mkpath makes that named folder along the way.
enum class Art { Ordner, Styles, Voices, Alphabet };

struct Schritt {
    const char* name;
    Art art;
};

// The full tree, step by step.
const Schritt kBaum[] = {
    {"Z_MyRegists", Art::Ordner},     {"Z_MyMultiPads", Art::Ordner},   {"Z_Kadenzos", Art::Ordner},
    {"Z_Kadenzos_BestOf", Art::Ordner}, {"Z_MyStyles", Art::Ordner},    {"Z_MyStyles_orig", Art::Styles},
    {"Z_MyTexts", Art::Ordner},       {"Z_MyVoices", Art::Ordner},      {"Z_MyVoices_orig", Art::Voices},
    {"Z_MySystem", Art::Ordner},      {"Z_MyExpansion", Art::Ordner},   {"Z_MyChordLooper", Art::Ordner},
    {"Z_Kadenzos_ABC", Art::Alphabet}, {"Z_MyRegists_ABC", Art::Alphabet}, {"Z_MyMidiFiles", Art::Alphabet},
    {"Z_MySongs", Art::Alphabet},      {"Zz_Sonst", Art::Ordner},
};

// N is taken from the array, so a name added to kVoices or kStyles is picked up without a count to
// keep in step.
template <std::size_t N>
QStringList unterordner(const QString& basis, const char* const (&namen)[N])
{
    QStringList ordner;
    for (const char* name : namen)
        ordner << basis + globl::Pfad_Trenner + QString::fromUtf8(name);
    return ordner;
}

// A folder that exists is no error; one that cannot be made is passed over.
void anlegen(const QStringList& ordner)
{
    // QDir().mkpath makes every missing level of o, so parents need no entry of their own. Its
    // false result is not looked at, so the remaining folders are still tried.
    for (const QString& o : ordner)
        QDir().mkpath(o);
}

} // namespace

QStringList Alphabet_Ordner(const QString& basis)
{
    QStringList ordner;
    // "0" first, then A to Z: 27 folders, each joined to basis with the delimiter between.
    for (const QChar c : QStringLiteral("0ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        ordner << basis + globl::Pfad_Trenner + c;
    return ordner;
}

QStringList Voices_Ordner(const QString& basis)
{
    return unterordner(basis, kVoices);
}

QStringList Styles_Ordner(const QString& basis)
{
    return unterordner(basis, kStyles);
}

QStringList Dateistruktur_Ordner(const QString& basis)
{
    QStringList ordner;
    for (const Schritt& s : kBaum) {
        // The name is joined to basis with no delimiter, so basis must end with one. A basis "S"
        // without it would give "SZ_MyRegists" beside S, not inside it.
        const QString name = basis + QString::fromUtf8(s.name);
        switch (s.art) {
        case Art::Ordner:
            ordner << name + globl::Pfad_Trenner;
            break;
        case Art::Styles:
            // Z_MyStyles_orig is listed only through its 15 style subfolders; its own folder comes
            // from mkpath.
            ordner << Styles_Ordner(name);
            break;
        case Art::Voices:
            ordner << Voices_Ordner(name);
            break;
        case Art::Alphabet:
            ordner << Alphabet_Ordner(name);
            break;
        }
    }
    return ordner;
}

void Dateistruktur_erstellen_Stage2(const QString& basis)
{
    // Creates the folders in the listed order, so the Alphabet steps come after the plain folders.
    anlegen(Dateistruktur_Ordner(basis));
}

void Alphabet_Ordner_erstellen(const QString& basis)
{
    anlegen(Alphabet_Ordner(basis));
}

void Voices_Ordner_erstellen(const QString& basis)
{
    anlegen(Voices_Ordner(basis));
}

void Styles_Ordner_erstellen(const QString& basis)
{
    anlegen(Styles_Ordner(basis));
}

} // namespace unit_Playlist_Fundus
