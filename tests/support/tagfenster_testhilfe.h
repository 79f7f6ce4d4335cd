#pragma once
// What the tag-window tests share: an archive whose rows point at
// registration-like files the test writes into the program folder, looks into
// the rows and the files, and the timer's step that fills the tag window.
// The files, the rows at once and the other program's lock are in
// tests/data/support/tagfeld_dateien.h, which the data tests use too.
#include "formats/globl_rgt.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/tagfeld_dateien.h"
#include "tests/data/support/testdb.h"

#include <QFile>
#include <QtTest>

namespace tagtest {

struct Archiv {
    testsupport::ProgramFixture program;

    QString db() const { return program.databasePath(); }
    QString pfad(const QString& name) const { return program.path("Regs/" + name); }

    // A file in the program folder's "Regs" with the field text given; returns its path.
    QString datei(const QString& name, const QByteArray& bytes) const
    {
        return testsupport::writeFile(pfad(name), bytes);
    }

    qint64 zeile(const QString& titel, const QString& pfad, const QString& af1) const
    {
        return testsupport::archiveRow(db(), titel, {{"APfad", pfad}, {"AF1", af1}});
    }

    QString af1(qint64 id) const { return tagtest::af1(db(), id); }
    // The file's tags as the program reads them; "<kein Feld>" when it has none.
    static QString tags(const QString& datei) { return tagtest::dateiTags(datei); }

    // The archive's current row becomes the row with this id, and the timer's step runs for it.
    static void zeigen(qint64 id)
    {
        QVERIFY(Form_Playlist_Fundus->ZQuery1->locate("PLId", QString::number(id)));
        Form_Playlist_Fundus->Kuerzel_und_Tag_Manip_zeigen();
        F_TagManip->Check_Kuerzel_oder_Tag_geaendert();
    }

    QString probleme() const { return program.problems(); }
};

// A control of the tag window by name.
template <typename T>
T* teil(const char* name)
{
    return testsupport::child<T>(F_TagManip, name);
}

} // namespace tagtest
