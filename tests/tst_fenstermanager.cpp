// The windows where users run the program: on an X server with a window manager that puts its
// frame round every window, and a panel of 40 pixels at the bottom of the screen. The road through
// the program's windows, opened through their buttons, on screens of 1366 x 768 and 1024 x 768: every
// window, message box and dialog lies with its whole frame, title bar included, inside the work
// area the window manager announces; a window does not move once shown; the main window's title bar
// stays reachable with one click whatever opened over it; a dialog of the archive window keeps that
// window over the main window.
//
// The test starts its own X server (Xvfb, on a display number the server picks itself) and window
// manager (openbox, with the bottom margin in a configuration of its own), runs itself on them on
// the xcb platform, and reads every frame from the X server (xwininfo, xprop), as the user sees it.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "editor/unit_usb.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using testsupport::archiveRow;
using testsupport::ProgramFixture;

#define PRUEFEN(schritt, ...)                                                                                          \
    do {                                                                                                               \
        const QStringList fehler = fehlerNach(__VA_ARGS__);                                                            \
        QVERIFY2(fehler.isEmpty(), qPrintable(QString(schritt) + ":\n" + fehler.join('\n')));                          \
    } while (false)

// The user's first click into a shown window: it stays where it is.
#define KLICK_HINEIN(fenster, schritt)                                                                                 \
    do {                                                                                                               \
        (fenster)->activateWindow();                                                                                   \
        QTest::mouseClick((fenster), Qt::LeftButton, {}, QPoint((fenster)->width() / 2, 2));                           \
        PRUEFEN(QString(schritt) + ", nach dem ersten Klick");                                                         \
    } while (false)

namespace {

const char kKind[] = "KADENZO_FENSTERMANAGER_BILDSCHIRM";
const int kPanel = 40; // the panel the window manager keeps free at the bottom

QString text(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// ---------------------------------------------------------------- the X server's view

// The output of an X tool, empty when it failed.
QString werkzeug(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<long long> zahlen(const QString& text)
{
    QList<long long> liste;
    static const QRegularExpression zahl(QStringLiteral("(0x[0-9a-fA-F]+|-?\\d+)"));
    for (auto it = zahl.globalMatch(text.section(')', 1)); it.hasNext();)
        liste << it.next().captured(1).toLongLong(nullptr, 0);
    return liste;
}

// The work area the window manager announces: the screen less its panels.
QRect arbeitsbereich()
{
    const QList<long long> z = zahlen(werkzeug("xprop", {"-root", "_NET_WORKAREA"}));
    return z.size() >= 4 ? QRect(int(z[0]), int(z[1]), int(z[2]), int(z[3])) : QRect();
}

// Where a window stands on the screen: the frame the window manager has put round it and its client
// area inside it.
struct Platz {
    QRect rahmen, innen;
};

// Every window of the X server by its id, from one look at the server's window tree: a client window
// inside the frame the window manager made for it, that frame's rectangle; a window at the top of the
// tree, not framed (yet), the empty rectangle.
QHash<WId, Platz> plaetze()
{
    // "     0x400006 "Name": ("Kadenzo" "Kadenzo")  962x703+1+20  +46+20": size, place in the parent, place on the screen
    static const QRegularExpression zeile(
        QStringLiteral("^( *)(0x[0-9a-fA-F]+) .*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"));
    QHash<WId, Platz> alle;
    int oben = -1; // the indentation of the tree's top level
    QRect aussen;
    for (const QString& z : werkzeug("xwininfo", {"-root", "-tree"}).split('\n')) {
        const QRegularExpressionMatch m = zeile.match(z);
        if (!m.hasMatch())
            continue;
        const int tiefe = int(m.captured(1).size());
        const QRect r(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (oben < 0 || tiefe <= oben) {
            oben = tiefe;
            aussen = r;
            alle.insert(WId(m.captured(2).toULongLong(nullptr, 16)), {QRect(), r});
        } else {
            alle.insert(WId(m.captured(2).toULongLong(nullptr, 16)), {aussen, r});
        }
    }
    return alle;
}

QRect rahmen(const QWidget* w)
{
    return plaetze().value(w->winId()).rahmen;
}

// The managed windows from bottom to top.
QList<WId> stapel()
{
    QList<WId> ids;
    for (long long id : zahlen(werkzeug("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"})))
        ids << WId(id);
    return ids;
}

// The program's windows the user sees: its own windows and the dialogs over them.
QList<QWidget*> sichtbareFenster()
{
    QList<QWidget*> fenster;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop)
            fenster << w;
    return fenster;
}

QString name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Waits until the window manager has framed and placed every shown window and nothing moves any
// more; at most a few seconds.
void abwarten()
{
    QHash<QWidget*, QRect> vorher;
    QElapsedTimer uhr;
    uhr.start();
    int ruhig = 0;
    while (uhr.elapsed() < 8000 && ruhig < 2) {
        QTest::qWait(100);
        const QHash<WId, Platz> alle = plaetze();
        QHash<QWidget*, QRect> jetzt;
        bool fertig = true;
        for (QWidget* w : sichtbareFenster()) {
            const QRect r = alle.value(w->winId()).rahmen;
            fertig = fertig && w->windowHandle() && w->windowHandle()->isExposed() && !r.isEmpty();
            jetzt.insert(w, r);
        }
        ruhig = fertig && jetzt == vorher ? ruhig + 1 : 0;
        vorher = jetzt;
    }
}

// ---------------------------------------------------------------- what the user must find

// The shown windows whose frames the window manager has not put inside the work area.
QStringList ausserhalb(const QRect& bereich, const QHash<WId, Platz>& alle)
{
    QStringList fehler;
    for (QWidget* w : sichtbareFenster()) {
        const QRect r = alle.value(w->winId()).rahmen;
        if (r.isEmpty())
            fehler << QString("%1: nicht gerahmt").arg(name(w));
        else if (!bereich.contains(r))
            fehler << QString("%1: Rahmen %2 ausserhalb des Arbeitsbereichs %3").arg(name(w), text(r), text(bereich));
    }
    return fehler;
}

// Whether the user can click into the window's title bar: a point of its middle line that no window
// above it covers.
bool titelErreichbar(QWidget* fenster, const QHash<WId, Platz>& alle)
{
    const Platz platz = alle.value(fenster->winId());
    const QList<WId> ids = stapel();
    const int eigen = ids.indexOf(fenster->winId());
    QList<QRect> darueber;
    for (QWidget* w : sichtbareFenster())
        if (ids.indexOf(w->winId()) > eigen)
            darueber << alle.value(w->winId()).rahmen;
    const int mitte = (platz.rahmen.top() + platz.innen.top()) / 2;
    for (int x = platz.rahmen.left() + 1; x < platz.rahmen.right(); x += 2) {
        const QPoint punkt(x, mitte);
        if (std::none_of(darueber.begin(), darueber.end(), [&](const QRect& o) { return o.contains(punkt); }))
            return true;
    }
    return false;
}

// Answers the Qt dialogs the program opens while it runs real ones: once the window manager shows a
// dialog, its frame is checked and what it belongs to is written down, then it is closed as the user
// would close it (No, cancel, OK).
class Dialogwaechter final : public QObject {
public:
    struct Gesehen {
        QString art;
        QString gehoertZu;
        QString fehler;
        bool besitzerUeberHauptfenster = false;
    };

    Dialogwaechter()
    {
        connect(&m_takt, &QTimer::timeout, this, [this] { pruefen(); });
        m_takt.start(100);
    }
    QList<Gesehen> gesehen;

private:
    void pruefen()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || m_aktiv)
            return;
        m_aktiv = true;
        abwarten();
        Gesehen g;
        g.art = QString::fromLatin1(dialog->metaObject()->className());
        QWidget* besitzer = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        g.gehoertZu = besitzer ? name(besitzer) : QStringLiteral("keinem Fenster");
        const QRect r = rahmen(dialog);
        const QRect bereich = arbeitsbereich();
        if (r.isEmpty() || !bereich.contains(r))
            g.fehler = QString("%1: Rahmen %2 ausserhalb des Arbeitsbereichs %3").arg(g.art, text(r), text(bereich));
        const QList<WId> ids = stapel();
        g.besitzerUeberHauptfenster = besitzer && ids.indexOf(besitzer->winId()) > ids.indexOf(FKey2->winId());
        gesehen << g;
        dialog->reject();
        m_aktiv = false;
    }

    QTimer m_takt;
    bool m_aktiv = false;
};

} // namespace

class TstFenstermanager : public QObject {
    Q_OBJECT

    QRect m_bereich;
    QHash<QWidget*, QRect> m_orte; // where each window stood when it was last checked

    // What the user finds wrong after a step: a window outside the work area, a window that stayed
    // visible since the last check and stands elsewhere now (unless the step moves it on purpose),
    // a main window whose title bar the windows over it cover.
    QStringList fehlerNach(const QList<QWidget*>& bewegt = {})
    {
        abwarten();
        const QHash<WId, Platz> alle = plaetze();
        QStringList fehler = ausserhalb(m_bereich, alle);
        QHash<QWidget*, QRect> orte;
        for (QWidget* w : sichtbareFenster()) {
            orte.insert(w, alle.value(w->winId()).rahmen);
            if (m_orte.contains(w) && !bewegt.contains(w) && m_orte.value(w) != orte.value(w))
                fehler << QString("%1: verschoben von %2 nach %3").arg(name(w), text(m_orte.value(w)), text(orte.value(w)));
        }
        m_orte = orte;
        if (!titelErreichbar(FKey2, alle))
            fehler << "FKey2: Titelleiste ganz verdeckt";
        return fehler;
    }

private slots:
    void initTestCase()
    {
        m_bereich = arbeitsbereich();
        const QRect bildschirm = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(m_bereich, bildschirm.adjusted(0, 0, 0, -kPanel));
        QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry(), m_bereich);
        qInfo("Bildschirm %s, Arbeitsbereich %s", qPrintable(text(bildschirm)), qPrintable(text(m_bereich)));
    }

    // The archive's road, each window opened through its button.
    void everyWindowInsideTheWorkArea()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Anna", {{"AF1", "|pop|rock|"}});
        archiveRow(db, "Bert", {{"AF1", "|jazz|"}});
        QVERIFY(program.start());
        PRUEFEN("Begrüßung");
        KLICK_HINEIN(FKey2, "Begrüßung");

        FKey2->Bt_Start_Einverstanden->click();
        PRUEFEN("Startfeld");
        FKey2->Bt_PlayList_keine_laden->click();
        auto* f = Form_Playlist_Fundus;
        QVERIFY(f->isVisible());
        QTRY_VERIFY(F_TagManip->isVisible()); // the archive fills the tag window for its current row
        PRUEFEN("Fundus und Tag-Fenster");
        KLICK_HINEIN(f, "Fundus");

        f->Bt_Mein_Fundus->click();
        QVERIFY(f->Pn_Fundus_Buttons->isVisible());
        PRUEFEN("Fundus-Menü");
        f->Pn_Fundus_Buttons->hide();

        f->Bt_visible->click();
        QVERIFY(Form2->isVisible());
        PRUEFEN("logische Suche");
        KLICK_HINEIN(Form2, "logische Suche");

        QTest::mouseClick(f->Ed_sel_5, Qt::LeftButton);
        QVERIFY(Form_ALLE_Kuerzel_und_Tags->isVisible());
        PRUEFEN("alle Kürzel");

        QTest::mouseClick(f->DBGrid_Fundus->viewport(), Qt::LeftButton, {}, QPoint(30, 8));
        QVERIFY(F_TagManip->isVisible());
        PRUEFEN("Tag-Fenster");
        KLICK_HINEIN(F_TagManip, "Tag-Fenster");

        f->Button1->click();
        QVERIFY(Form_USB->isVisible());
        PRUEFEN("USB-Fenster");
        KLICK_HINEIN(Form_USB, "USB-Fenster");
        Form_USB->Bt_Fenster_zu->click();

        // The hand-over: the archive's row into the playlist, the archive and the tag window over it.
        f->Bt_Nur_eine_Zeile_an_PL->click();
        QTRY_COMPARE(FKey2->ZQuery2->recordCount(), 1);
        PRUEFEN("Übergabe");

        // Message boxes and dialogs as Qt shows them.
        {
            Dialogwaechter waechter;
            platform::setDialogs(nullptr);
            f->Bt_Del_DS_ALLE1->click();            // the backup's message
            f->Playlist_Eintrag_aus_RGT_File__in_den_Fundus->click(); // a question, the folder dialog, the result
            platform::setDialogs(&program.dialogs);
            QStringList fehler;
            for (const auto& g : waechter.gesehen)
                if (!g.fehler.isEmpty())
                    fehler << g.fehler;
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
            QCOMPARE(waechter.gesehen.size(), 4);
            const auto& ordner = waechter.gesehen.at(2);
            QCOMPARE(ordner.art, QString("QFileDialog"));
            QCOMPARE(ordner.gehoertZu, f->objectName());
            QVERIFY2(ordner.besitzerUeberHauptfenster, "the folder dialog brought the main window over the archive");
        }
        PRUEFEN("nach den Dialogen");

        program.dialogs.answerNo(); // nothing to save before the end
        FKey2->Bt_Ende1->click();
        QVERIFY(FKey2->Pn_Abschied->isVisible());
        PRUEFEN("Abschied", {FKey2});
        // Where the farewell puts the main window, as far as the work area allows.
        const QRect abschied = rahmen(FKey2);
        QCOMPARE(abschied.topLeft(), QPoint(qMin(250, m_bereich.right() + 1 - abschied.width()), 150));
        QCOMPARE(program.problems(), QString());
    }
};

// ---------------------------------------------------------------- the X server and the window manager

namespace {

// A process started for the test, ended when the test is done with it.
struct Dienst {
    QProcess p;
    ~Dienst()
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

// openbox's own configuration with the panel's margin at the bottom.
QByteArray openboxKonfiguration()
{
    const QByteArray rand = "<margins><top>0</top><bottom>" + QByteArray::number(kPanel) + "</bottom><left>0</left><right>0</right></margins>";
    QFile standard(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (standard.open(QIODevice::ReadOnly)) {
        QString xml = QString::fromUtf8(standard.readAll());
        static const QRegularExpression alt(QStringLiteral("<margins>.*?</margins>"), QRegularExpression::DotMatchesEverythingOption);
        if (xml.contains(alt))
            return xml.replace(alt, QString::fromUtf8(rand)).toUtf8();
    }
    return "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">" + rand + "</openbox_config>\n";
}

// Runs the tests on a screen of that size under Xvfb and openbox; the number of failures.
int aufBildschirm(const QString& groesse, const QStringList& argumente)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    for (const char* noetig : {"Xvfb", "openbox", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(noetig)).isEmpty()) {
            qCritical("FAIL: %s is missing: install xvfb, openbox and x11-utils (tools/install-deps.sh)", noetig);
            return 1;
        }
    QTemporaryDir ort;
    const QString konfiguration = ort.filePath(QStringLiteral("rc.xml"));
    QFile datei(konfiguration);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(openboxKonfiguration()) < 0 || !datei.flush()) {
        qCritical("FAIL: cannot write %s", qPrintable(konfiguration));
        return 1;
    }
    datei.close();

    // The X server picks a free display itself and names it on its output.
    Dienst server;
    server.p.start(xvfb, {"-displayfd", "1", "-screen", "0", groesse + "x24", "-nolisten", "tcp", "-noreset"});
    QByteArray nummer;
    QElapsedTimer uhr;
    uhr.start();
    while (!nummer.contains('\n') && uhr.elapsed() < 20000 && server.p.state() != QProcess::NotRunning) {
        server.p.waitForReadyRead(200);
        nummer += server.p.readAllStandardOutput();
    }
    bool zahl = false;
    const int display = nummer.trimmed().toInt(&zahl);
    if (!zahl) {
        qCritical("FAIL: Xvfb did not start: %s", server.p.readAllStandardError().constData());
        return 1;
    }
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    for (const char* weg : {"XAUTHORITY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
        umgebung.remove(QLatin1String(weg));
    // openbox keeps what it writes inside the test's folder.
    QProcessEnvironment obUmgebung = umgebung;
    obUmgebung.insert(QStringLiteral("HOME"), ort.path());
    obUmgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), ort.filePath(QStringLiteral("config")));
    obUmgebung.insert(QStringLiteral("XDG_CACHE_HOME"), ort.filePath(QStringLiteral("cache")));
    Dienst wm;
    wm.p.setProcessEnvironment(obUmgebung);
    wm.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.p.start(openbox, {"--config-file", konfiguration, "--sm-disable"});

    // The window manager is ready when it announces the work area without the panel.
    const int hoehe = groesse.section('x', 1).toInt();
    uhr.restart();
    bool bereit = false;
    while (!bereit && uhr.elapsed() < 20000 && wm.p.state() != QProcess::NotRunning) {
        QProcess xprop;
        xprop.setProcessEnvironment(umgebung);
        xprop.start(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
        xprop.waitForFinished(5000);
        const QList<long long> z = zahlen(QString::fromUtf8(xprop.readAllStandardOutput()));
        bereit = z.size() >= 4 && z[3] == hoehe - kPanel;
        if (!bereit)
            QThread::msleep(100);
    }
    if (!bereit) {
        qCritical("FAIL: openbox did not reserve the panel on display :%d", display);
        return 1;
    }

    Dienst test;
    umgebung.insert(QLatin1String(kKind), groesse);
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Two findings of the sanitizer build in system libraries that Qt's X platform loads, not in the
    // program: the keyboard library copies names out of the server's replies with strndup from
    // buffers that do not end in a zero byte, as strndup allows, which the strict string check takes
    // for an overflow; the D-Bus library keeps a buffer until the process ends.
    const auto dazu = [&umgebung](const QString& name, const QString& wert) {
        const QString bisher = umgebung.value(name);
        umgebung.insert(name, bisher + (bisher.isEmpty() ? "" : ":") + wert);
    };
    dazu(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("strict_string_checks=0"));
    QFile ausnahmen(ort.filePath(QStringLiteral("lsan.supp")));
    if (ausnahmen.open(QIODevice::WriteOnly) && ausnahmen.write("leak:libdbus-1.so\n") > 0 && ausnahmen.flush())
        dazu(QStringLiteral("LSAN_OPTIONS"), "suppressions=" + ausnahmen.fileName());
    ausnahmen.close();
    test.p.setProcessEnvironment(umgebung);
    test.p.setProcessChannelMode(QProcess::ForwardedChannels);
    test.p.start(QCoreApplication::applicationFilePath(), argumente);
    if (!test.p.waitForFinished(120000)) {
        qCritical("FAIL: the test on %s did not end within its time", qPrintable(groesse));
        return 1;
    }
    return test.p.exitStatus() == QProcess::NormalExit ? test.p.exitCode() : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kKind)) {
        QApplication app(argc, argv);
        TstFenstermanager test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication app(argc, argv);
    const QStringList argumente = app.arguments().mid(1);
    int fehler = 0;
    for (const char* groesse : {"1366x768", "1024x768"})
        fehler += aufBildschirm(QLatin1String(groesse), argumente);
    return fehler;
}

#include "tst_fenstermanager.moc"
