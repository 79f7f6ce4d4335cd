// Build tool: the pictures of the manual, taken from the program's own windows.
// It lays out a scratch program folder with a small archive, a few registration
// files and a playlist, starts the windows from it the way the program does,
// walks them the user's way and grabs each window at twice its size for print.
//
//   make_screenshots LANGUAGE TARGET_FOLDER UT_TXT SCHEMA_SQL
//
// LANGUAGE "de" keeps the program's German texts; "en" switches to English where
// the program can. The build runs it on the offscreen platform: no display needed.
// When a window cannot be pictured the tool names it and ends with code 1.
#include "formats/globl.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "app/program.h"
#include "editor/unit_usb.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/scripted_dialogs.h"
#include "widgets/datasetmodel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// A window that could not be pictured: its name and why.
struct Fehlschlag : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void scheitern(const QString& fenster, const QString& grund)
{
    throw Fehlschlag(qPrintable(QStringLiteral("the picture of the window \"%1\" could not be made: %2").arg(fenster, grund)));
}

void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Fehlschlag(qPrintable(QStringLiteral("cannot write %1: %2").arg(pfad, f.errorString())));
}

// A registration file as the keyboard writes it, as far as the program reads it:
// the type byte, a head, the tag field with its tags, and a tail.
QByteArray registrierung(const QByteArray& tags)
{
    QByteArray b = QByteArray("RGTbnk", 6) + '\x0E';
    for (int i = 0; i < 60; ++i)
        b += char(((i * 37 + 11) & 0x7F) | 0x80);
    b += QByteArray("BHd\x02\x01\xF4", 6);
    QByteArray feld = tags;
    feld.append(508 - feld.size(), '\0');
    b += feld;
    for (int i = 0; i < 200; ++i)
        b += char((i * 13 + 5) & 0xFF);
    return b;
}

struct Song {
    const char* titel;
    const char* ordner;
    const char* kuerzel; // the archive's tags
    const char* tags;    // the tags in the file
};

const Song kSongs[] = {
    {"Anton aus Tirol", "Party", "|Party|Stimmung|", "Party Stimmung"},
    {"Atemlos durch die Nacht", "Party", "|Party|Schlager|", "Party Schlager"},
    {"Blue Moon", "Ballads", "|Ballade|Jazz|", "Ballade"},
    {"Die Fischerin vom Bodensee", "Walzer", "|Hochzeit|Walzer|", "Walzer Hochzeit"},
    {"Fly Me to the Moon", "Ballads", "|Jazz|Swing|", "Jazz Swing"},
    {"Griechischer Wein", "Schlager", "|Schlager|", "Schlager"},
    {"Hey Jude", "Pop", "|Oldie|Pop|", "Pop Oldie"},
    {"In the Mood", "Swing", "|Swing|Tanz|", "Swing Tanz"},
    {"La Paloma", "Walzer", "|Tango|", ""},
    {"Let It Be", "Pop", "|Ballade|Pop|", "Pop Ballade"},
    {"Marmor, Stein und Eisen bricht", "Schlager", "|Party|Schlager|", "Schlager Party"},
    {"Rock Around the Clock", "Rock", "|Rock|Tanz|", "Rock Tanz"},
    {"Schneewalzer", "Walzer", "|Hochzeit|Walzer|", "Walzer"},
    {"Sierra Madre", "Schlager", "|Schlager|Sommerfest|", "Schlager Sommerfest"},
    {"Tequila", "Party", "|Party|Sommerfest|", "Party Sommerfest"},
    {"Yesterday", "Pop", "|Ballade|Oldie|", "Ballade Oldie"},
};

// The scratch program folder: text table, archive with rows whose files exist, and a playlist.
// Returns the playlist's path.
QString Programmordner_anlegen(const QString& ordner, const QString& utTxt, const QString& schema)
{
    const QDir dir(ordner);
    for (const char* o : {"Meine_Playlists", "Kadenzo_Fundus", "Copy_Keyboard_USB"})
        dir.mkpath(QLatin1String(o));
    if (!QFile::copy(utTxt, dir.filePath(QStringLiteral("ut.txt"))))
        throw Fehlschlag(qPrintable(QStringLiteral("cannot copy %1").arg(utTxt)));
    QFile schemaDatei(schema);
    if (!schemaDatei.open(QIODevice::ReadOnly))
        throw Fehlschlag(qPrintable(QStringLiteral("cannot read %1").arg(schema)));
    const QString schemaText = QString::fromUtf8(schemaDatei.readAll());

    QByteArray playlist = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n";
    const QString verbindung = QStringLiteral("make_screenshots");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        db.setDatabaseName(dir.filePath(QStringLiteral("Kadenzo_Fundus/PL_2.sqlite")));
        if (!db.open())
            throw Fehlschlag(qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString& befehl : schemaText.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!befehl.trimmed().isEmpty() && !q.exec(befehl))
                throw Fehlschlag(qPrintable(q.lastError().text()));
        q.prepare(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                                 "VALUES (:titel, :pfad, :reg, 'OFF', :kuerzel, '', '', :alter, '')"));
        int n = 0;
        for (const Song& s : kSongs) {
            const QString datei = QStringLiteral("Regs/%1/%2.RGT").arg(QLatin1String(s.ordner), QString::fromUtf8(s.titel));
            schreiben(dir.filePath(datei), registrierung(s.tags));
            q.bindValue(QStringLiteral(":titel"), QString::fromUtf8(s.titel));
            q.bindValue(QStringLiteral(":pfad"), dir.filePath(datei));
            q.bindValue(QStringLiteral(":reg"), QString::number(n % 4));
            q.bindValue(QStringLiteral(":kuerzel"), QString::fromUtf8(s.kuerzel));
            q.bindValue(QStringLiteral(":alter"), QStringLiteral("2401%1_1000").arg(10 + n));
            if (!q.exec())
                throw Fehlschlag(qPrintable(q.lastError().text()));
            // Every second song is in the playlist, as the keyboard's stick names it.
            if (n % 2 == 0)
                playlist += QStringLiteral("%1\tI:/MyKeyb/MyRegists/%2/%1.RGT\t%3\tOFF\r\n")
                                .arg(QString::fromUtf8(s.titel), QLatin1String(s.ordner))
                                .arg(n % 4)
                                .toUtf8();
            ++n;
        }
        // A playlist row that the archive does not hold yet.
        playlist += "Sommernachtstraum\tI:/MyKeyb/MyRegists/Neu/Sommernachtstraum.RGT\t0\tOFF\r\n";
        db.close();
    }
    QSqlDatabase::removeDatabase(verbindung);
    const QString pfad = dir.filePath(QStringLiteral("Meine_Playlists/Sommerfest_2024.tsv"));
    schreiben(pfad, playlist);
    return pfad;
}

void Ereignisse_abarbeiten()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class Fotograf {
public:
    Fotograf(QString ziel, platform::ScriptedDialogs& dialoge) : m_ziel(std::move(ziel)), m_dialoge(dialoge) {}

    // The window as the user sees it, at twice its size; datei names the picture, fenster the window.
    void aufnehmen(QWidget* w, const QString& fenster, const QString& datei)
    {
        Probleme_pruefen(fenster);
        if (!w)
            scheitern(fenster, QStringLiteral("the window does not exist"));
        if (!w->isVisible())
            scheitern(fenster, QStringLiteral("the window is not shown"));
        Ereignisse_abarbeiten();
        const QSize groesse = w->size();
        if (groesse.width() < 50 || groesse.height() < 50)
            scheitern(fenster, QStringLiteral("the window is only %1 x %2 pixels").arg(groesse.width()).arg(groesse.height()));
        QPixmap bild(groesse * 2);
        bild.setDevicePixelRatio(2);
        bild.fill(Qt::white);
        w->render(&bild);
        const QImage image = bild.toImage().convertToFormat(QImage::Format_RGB32);
        // A window that drew nothing is no picture of it.
        QSet<QRgb> farben;
        for (int y = 0; y < image.height() && farben.size() < 8; y += 7)
            for (int x = 0; x < image.width() && farben.size() < 8; x += 7)
                farben.insert(image.pixel(x, y));
        if (farben.size() < 8)
            scheitern(fenster, QStringLiteral("the window drew nothing"));
        QByteArray png;
        {
            QBuffer puffer(&png);
            puffer.open(QIODevice::WriteOnly);
            if (!image.save(&puffer, "PNG"))
                scheitern(fenster, QStringLiteral("the picture cannot be encoded"));
        }
        schreiben(QDir(m_ziel).filePath(datei), png);
    }

    // A dialog that came without an answer, or an error box, spoils the picture of that window.
    void Probleme_pruefen(const QString& fenster)
    {
        const QStringList probleme = m_dialoge.unexpected() + m_dialoge.errors();
        if (!probleme.isEmpty())
            scheitern(fenster, probleme.join(QStringLiteral("; ")));
    }

private:
    QString m_ziel;
    platform::ScriptedDialogs& m_dialoge;
};

void Bilder_machen(const QString& sprache, const QString& ziel, const QString& playlist,
                   platform::ScriptedDialogs& dialoge)
{
    Fotograf foto(ziel, dialoge);
    const bool englisch = sprache == QLatin1String("en");

    if (!Fenster_erzeugen() || !FKey2)
        scheitern(QStringLiteral("Kadenzo - Playliste bearbeiten"),
                  QStringLiteral("the program ended while starting: ")
                      + (dialoge.messages() + dialoge.errors()).join(QStringLiteral("; ")));
    if (englisch) {
        // The texts the welcome panel's "English" button shows.
        globl::Sprache = QStringLiteral("en");
        FKey2->Auf_Englisch_2();
        FKey2->Mm_Hallo->setPlainText(FKey2->UeS(QStringLiteral("a1")));
    }
    FKey2->move(0, 0);
    foto.aufnehmen(FKey2, QStringLiteral("welcome panel"), QStringLiteral("begruessung.png"));

    FKey2->Bt_Start_Einverstanden->click();
    if (!FKey2->Pn_Dateiwahl_n->isVisible())
        scheitern(QStringLiteral("start panel"), QStringLiteral("the start panel is not shown"));
    foto.aufnehmen(FKey2, QStringLiteral("start panel"), QStringLiteral("startseite.png"));

    dialoge.answerOpenFile(playlist);
    FKey2->Bt_Playlist_laden->click();
    Ereignisse_abarbeiten();
    if (FKey2->ZQuery2->recordCount() == 0)
        scheitern(QStringLiteral("main window"), QStringLiteral("the playlist was not loaded"));
    FKey2->DBGrid1->setCurrentIndex(FKey2->DataSource2->index(2, 2));
    foto.aufnehmen(FKey2, QStringLiteral("main window"), QStringLiteral("hauptfenster.png"));

    TForm_Playlist_Fundus* fundus = Form_Playlist_Fundus;
    if (!fundus || !fundus->ZConnection1->isOpen())
        scheitern(QStringLiteral("archive window"), QStringLiteral("the archive is not open"));
    if (englisch)
        fundus->Uebersetzungen();
    fundus->move(0, 0);
    fundus->Ed_sel_5->setText(QStringLiteral("Party"));
    fundus->ZQuery1->locate(QStringLiteral("ATitel"), QStringLiteral("Griechischer Wein"));
    fundus->Kuerzel_und_Tag_Manip_zeigen();
    if (F_TagManip)
        F_TagManip->Check_Kuerzel_oder_Tag_geaendert();
    platform::showInFront(fundus);
    foto.aufnehmen(fundus, QStringLiteral("archive window"), QStringLiteral("fundus.png"));

    if (F_TagManip && !F_TagManip->isVisible())
        F_TagManip->show();
    foto.aufnehmen(F_TagManip, QStringLiteral("tag window"), QStringLiteral("tagfenster.png"));

    if (Form2) {
        platform::showInFront(Form2);
        Form2->Ed_sel_1->setText(QStringLiteral("Party"));
        Form2->Ed_sel_2->setText(QStringLiteral("Schlager"));
        Form2->Ed_sel_3->setText(QStringLiteral("Sommerfest"));
    }
    foto.aufnehmen(Form2, QStringLiteral("logical search"), QStringLiteral("logische_suche.png"));

    Alle_Kuerzel_Liste_zeigen();
    foto.aufnehmen(Form_ALLE_Kuerzel_und_Tags, QStringLiteral("all tags"), QStringLiteral("alle_kuerzel.png"));

    if (Form_USB) {
        platform::showInFront(Form_USB);
#ifndef Q_OS_WIN
        // A stick as Linux mounts it: the box shows the end of its folder's path.
        Form_USB->CB_LW_Buchstabe->setCurrentText(QStringLiteral("/media/benutzer/STICK/"));
#endif
    }
    foto.aufnehmen(Form_USB, QStringLiteral("USB window"), QStringLiteral("usb.png"));

    QMenu* menue = FKey2->Popup_FunktTasten;
    if (menue) {
        menue->popup(QPoint(10, 10));
        Ereignisse_abarbeiten();
    }
    foto.aufnehmen(menue, QStringLiteral("function-key menu"), QStringLiteral("funktionstasten.png"));
    if (menue)
        menue->hide();
}

int fehler(const QString& text)
{
    std::fprintf(stderr, "make_screenshots: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 || (args.at(1) != QLatin1String("de") && args.at(1) != QLatin1String("en")))
        return fehler(QStringLiteral("usage: make_screenshots de|en TARGET_FOLDER UT_TXT SCHEMA_SQL"));
    // Its name shows in the pictures, in the archive's paths.
    QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/Kadenzo-XXXXXX"));
    if (!ordner.isValid())
        return fehler(QStringLiteral("no scratch folder: %1").arg(ordner.errorString()));
    int code = 0;
    {
        platform::ScriptedDialogs dialoge;
        platform::RecordingDesktop desktop;
        QString playlist;
        try {
            playlist = Programmordner_anlegen(ordner.path(), args.at(3), args.at(4));
        } catch (const std::exception& e) {
            return fehler(QStringLiteral("no window can be pictured without its program folder: ")
                          + QString::fromUtf8(e.what()));
        }
        try {
            platform::setProgramFolderOverride(ordner.path());
            // The pause after the titles' clean-up only lets a user watch the load.
            Key2::Ikonangabe_Pause_ms = 0;
            Bilder_machen(args.at(1), args.at(2), playlist, dialoge);
        } catch (const std::exception& e) {
            code = fehler(QString::fromUtf8(e.what()));
        }
        Fenster_freigeben();
        platform::setProgramFolderOverride(QString());
    }
    return code;
}
