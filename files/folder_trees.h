#pragma once
// Empty folder trees for sorting registrations: the full tree of category
// folders and the alphabetical register. Names are joined with the shared
// path delimiter; every missing level is created, existing folders stay as
// they are, and a folder that cannot be created is passed over.
#include <QString>
#include <QStringList>

namespace unit_Playlist_Fundus {

// The full tree below basis, which ends with a path delimiter.
void Dateistruktur_erstellen_Stage2(const QString& basis);
// The 27 folders "0", "A" to "Z" below basis (without a closing delimiter).
void Alphabet_Ordner_erstellen(const QString& basis);
// The 16 voice folders below basis (without a closing delimiter).
void Voices_Ordner_erstellen(const QString& basis);
// The 15 style folders below basis (without a closing delimiter).
void Styles_Ordner_erstellen(const QString& basis);

// The folders each builder creates, in the order it creates them.
QStringList Dateistruktur_Ordner(const QString& basis);
QStringList Alphabet_Ordner(const QString& basis);
QStringList Voices_Ordner(const QString& basis);
QStringList Styles_Ordner(const QString& basis);

} // namespace unit_Playlist_Fundus
