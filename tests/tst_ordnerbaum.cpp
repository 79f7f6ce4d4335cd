// Folder trees for registrations: every folder of the full tree and of the
// alphabetical register in its order, existing folders and files left as they
// are, and the two commands that ask for the folder.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus_ordnerbaum.h"
#include "editor/Key2.h"
#include "tests/support/files.h"
#include "tests/support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::folderTree;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QStringList kAlphabet{"0", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const QStringList kStyles{"Pop",  "RetroPop", "Dance",   "Entertainer",   "Jazz",     "Latin",
                          "Movie&Show", "trad&Folk", "Rock", "Oldies", "R&B", "Country",
                          "EasyListening", "Ballroom", "Classic&Events"};
const QStringList kVoices{"Piano",     "Organ", "Strings", "Woodwind", "Guitar",   "Bass",       "Pad",   "DrumKit",
                          "E_Piano",   "Accordion", "Brass", "Choir", "E_Guitar", "Percussion", "Synth", "Ensemble"};

QStringList darunter(const QString& ordner, const QStringList& namen)
{
    QStringList l{ordner};
    for (const QString& n : namen)
        l << ordner + "/" + n;
    return l;
}

// The 156 folders of the full tree, in the order they come into being.
QStringList vollerBaum()
{
    QStringList l{"Z_MyRegists", "Z_MyMultiPads", "Z_Kadenzos", "Z_Kadenzos_BestOf", "Z_MyStyles"};
    l << darunter("Z_MyStyles_orig", kStyles);
    l << "Z_MyTexts" << "Z_MyVoices";
    l << darunter("Z_MyVoices_orig", kVoices);
    l << "Z_MySystem" << "Z_MyExpansion" << "Z_MyChordLooper";
    for (const char* abc : {"Z_Kadenzos_ABC", "Z_MyRegists_ABC", "Z_MyMidiFiles", "Z_MySongs"})
        l << darunter(abc, kAlphabet);
    l << "Zz_Sonst";
    return l;
}

// The folders that the created paths bring into being below basis, in order.
QStringList entstehen(const QString& basis, const QStringList& pfade)
{
    QStringList l;
    for (QString p : pfade) {
        p = QDir::cleanPath(p).mid(QDir::cleanPath(basis).size() + 1);
        QString stufe;
        for (const QString& teil : p.split('/')) {
            stufe = stufe.isEmpty() ? teil : stufe + "/" + teil;
            if (!l.contains(stufe))
                l << stufe;
        }
    }
    return l;
}

QStringList ordnerIn(const QString& wurzel)
{
    QStringList l;
    for (const QString& name : folderTree(wurzel).keys())
        if (name.endsWith('/'))
            l << name.chopped(1);
    l.sort();
    return l;
}

QStringList sortiert(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TstOrdnerbaum : public QObject {
    Q_OBJECT
private slots:
    void init() { globl::Pfad_Trenner = "/"; }
    void cleanup() { globl::Pfad_Trenner.clear(); }

    void fullTreeHasEveryFolderInOrder()
    {
        QTemporaryDir dir;
        const QString basis = dir.path() + "/";
        QCOMPARE(entstehen(basis, unit_Playlist_Fundus::Dateistruktur_Ordner(basis)), vollerBaum());
        QCOMPARE(vollerBaum().size(), 156);

        unit_Playlist_Fundus::Dateistruktur_erstellen_Stage2(basis);
        QCOMPARE(ordnerIn(dir.path()), sortiert(vollerBaum()));
        // Built twice: no error, nothing changes.
        const auto einmal = folderTree(dir.path());
        unit_Playlist_Fundus::Dateistruktur_erstellen_Stage2(basis);
        QCOMPARE(folderTree(dir.path()), einmal);
    }

    void registerHasZeroAndTheLettersInOrder()
    {
        QTemporaryDir dir;
        QCOMPARE(entstehen(dir.path(), unit_Playlist_Fundus::Alphabet_Ordner(dir.path())), kAlphabet);
    }

    // Existing folders keep their files, a file that holds a folder's name stays, and the other
    // folders are made all the same.
    void existingFoldersAndFilesAreLeftAlone()
    {
        QTemporaryDir dir;
        const QString basis = dir.path() + "/";
        writeFile(basis + "Z_MySongs/A/Anton.mid", "midi");
        writeFile(basis + "Z_MyTexts/notiz.txt", "text");
        writeFile(basis + "Z_MyStyles_orig/Jazz", "a file named like a folder");
        const auto vorher = folderTree(dir.path());

        unit_Playlist_Fundus::Dateistruktur_erstellen_Stage2(basis);
        const auto nachher = folderTree(dir.path());
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            QCOMPARE(nachher.value(it.key(), "<fehlt>"), it.value());
        QStringList erwartet = vollerBaum();
        erwartet.removeOne("Z_MyStyles_orig/Jazz");
        QCOMPARE(ordnerIn(dir.path()), sortiert(erwartet));
    }

    void theCommandsAskForTheFolder()
    {
        testsupport::ProgramFixture program;
        QVERIFY(program.start());
        QTemporaryDir ziel;

        // The register, into a folder that holds some letters already.
        writeFile(ziel.filePath("Register/B/Bach.RGT"), "RGT");
        program.dialogs.answerFolder(ziel.filePath("Register"));
        FKey2->Alphabet_Ordner_neu_mit_Anwahl();
        QCOMPARE(ordnerIn(ziel.filePath("Register")), kAlphabet);
        QCOMPARE(readFile(ziel.filePath("Register/B/Bach.RGT")), QByteArray("RGT"));

        program.dialogs.answerFolder(ziel.filePath("Stick"));
        FKey2->USB_Struktur_Ordner_neu_mit_Anwahl();
        QCOMPARE(ordnerIn(ziel.filePath("Stick")), sortiert(vollerBaum()));

        QCOMPARE(program.dialogs.messages(),
                 (QStringList{"Wählen Sie nun ein Verzeichnis, in das Sie eine alphabetische Ordnerstruktur "
                              "(=alphabetisches Register) schreiben wollen.",
                              "Wählen Sie nun ein Verzeichnis, in das Sie eine Dateistruktur schreiben wollen."}));
        // Both dialogs start in the program folder.
        for (const auto& s : program.dialogs.shown())
            if (s.kind == "chooseFolder")
                QCOMPARE(s.caption, program.folder());

        // Cancelled: nothing is made and nothing more is said.
        program.dialogs.clear();
        program.dialogs.answerFolder(QString());
        FKey2->USB_Struktur_Ordner_neu_mit_Anwahl();
        QCOMPARE(program.dialogs.messages().size(), 1);
        QVERIFY(program.dialogs.unexpected().isEmpty());
        QCOMPARE(ordnerIn(ziel.filePath("Stick")), sortiert(vollerBaum()));
    }
};

QTEST_MAIN(TstOrdnerbaum)
#include "tst_ordnerbaum.moc"
