// The main window: creation, first showing, welcome panel, tooltips, the
// change indicator and the one closing routine of the program.
#include "store/playlist_rows.h"
#include "store/playlist_views.h"
#include "widgets/datasetmodel.h"
#include "editor/Key2.h"

#include "formats/globl.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "editor/unit_usb.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"
#include "widgets/screenfit.h"
#include "files/textfile.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

// Points at the one main window: set in the constructor before the events are bound, cleared by
// the destructor only while it still points at that window, so a later window's pointer is never
// reset by an older one.
TFKey2* FKey2 = nullptr;

namespace Key2 {
// The folder of the program file; FormShow fills it and builds the playlist, archive and
// registration folders from it, each ending with globl::Pfad_Trenner.
QString Programmordner;
QString Standard_Playlistordner;
QString Fundusordner;
QString rgt_Ordner;
QString Playlist_Ordner;
QString Wahlspeicherort;
QStringList Dateiliste;
} // namespace Key2

namespace {
// Copied into globl::Kuerzel_Eingabe_Hinweis at the end of FormShow. It is read as UTF-8 because
// it holds non-ASCII letters, and its line breaks are CR LF pairs.
const char kKuerzelHinweis[] =
    "Geben Sie hier bitte ein Kürzel bzw. einen Tag ein.\r\n\r\nWenn sie ein Kürzel eingeben wollen, das bereits "
    "einmal verwendet wird, dann wählen Sie\r\ndieses Kürzel einfach im Auswahlfenster mit der Maus an, nachdem Sie "
    "unmittelbar vorher auf dieses\r\nFeld geklickt haben\r\nDas Auswahlfenster öffnet sich, wenn Sie auf dieses Feld "
    "klicken. Es bleibt dann offen,\r\nbleibt aber normalerweise im Hintergrund, so dass es weiterhin nicht "
    "stört.\r\n\r\nEin Doppelklick löscht den Inhalt dieses Eingabefeldes.\r\nAuch mit [F4] können Sie das Kürzel in "
    "die aktuelle Fundus-Zeile eingeben.";

// The download pages of the farewell panel.
const char kDownloadKadenzo[] = "https://example.org/kadenzo/download";
const char kDownloadOskalin[] = "https://example.org/oskalin/download";
const char kDownloadVirello[] = "https://example.org/virello/download";
} // namespace

// setupUi must run first, so every widget the later steps touch exists. FormCreate only sets the
// base height, and FormShow uses that height at the first showing.
TFKey2::TFKey2(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    platform::fitToScreen(this);
    FKey2 = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::applyLayoutColors(this);
    StringGrid1->setRowCount(999);
    StringGrid1->setColumnCount(5);
    StringGrid1->hide();
    // Sends the warning panel's mouse events through eventFilter, which turns a left click into
    // Pn_WarnungClick.
    Pn_Warnung->installEventFilter(this);
    ZQuery2_erzeugen();
    Ereignisse_verbinden();
    FormCreate();
}

// Clears the global pointer only when it still names this window.
TFKey2::~TFKey2()
{
    if (FKey2 == this)
        FKey2 = nullptr;
}

// Binds the buttons of the welcome, farewell and download panels here; each other group of
// controls is bound by its own helper.
void TFKey2::Ereignisse_verbinden()
{
    using platform::bind;
    bind(Bt_Start_Einverstanden, &QPushButton::clicked, this, &TFKey2::Bt_Start_EinverstandenClick);
    bind(Bt_Nicht_einverstanden, &QPushButton::clicked, this, &TFKey2::Bt_Nicht_einverstandenClick);
    bind(Bt_deu, &QPushButton::clicked, this, &TFKey2::Bt_deuClick);
    bind(Bt_eng, &QPushButton::clicked, this, &TFKey2::Bt_engClick);
    bind(Bt_PlayList_keine_laden, &QPushButton::clicked, this, &TFKey2::Bt_Leer_ladenClick);
    bind(Bt_Hints_abschalten, &QPushButton::clicked, this, &TFKey2::Bt_Hints_abschaltenClick);
    bind(Bt_Ende1, &QPushButton::clicked, this, &TFKey2::Bt_EndeClick);
    bind(Bt_Prg_Ende, &QPushButton::clicked, this, &TFKey2::Bt_Prg_EndeClick);
    bind(Bt_DL_Kadenzo, &QPushButton::clicked, this, &TFKey2::Bt_DL_KadenzoClick);
    bind(Bt_Hilfe_Sortieren, &QPushButton::clicked, this, &TFKey2::Bt_Hilfe_SortierenClick);
    bind(Bt_DL_Oskalin, &QPushButton::clicked, this, &TFKey2::Bt_DL_OskalinClick);
    bind(Bt_DL_Virello, &QPushButton::clicked, this, &TFKey2::Bt_DL_VirelloClick);
    bind(Bt_aend_USB, &QPushButton::clicked, this, &TFKey2::Bt_aend_USBClick);
    Ereignisse_verbinden_Playlist();
    Ereignisse_verbinden_Aendern();
    Ereignisse_verbinden_RGT();
    Ereignisse_verbinden_Fundus();
}

// The dataset starts without a connection, so nothing is read here. Columns 0 and 9 to 11 carry a
// fourth value of true, and Feldparameter hides exactly those columns and sets the widths of the
// rest.
void TFKey2::ZQuery2_erzeugen()
{
    // The query gets the archive window's connection when that window is created.
    ZQuery2 = new platform::Dataset(nullptr, this);
    store::playlist::showAllByTitle(*ZQuery2);
    const Qt::Alignment mitte = Qt::AlignHCenter | Qt::AlignVCenter;
    DataSource2 = new platform::DatasetModel(
        ZQuery2,
        {
            {QStringLiteral("PL1_Id"), QStringLiteral("PL1_Id"), 64, true},
            {QStringLiteral("BSORT"), QString(), 50},
            {QStringLiteral("BTITEL"), QStringLiteral("Titel"), 180},
            {QStringLiteral("BLaufw"), QStringLiteral("LW"), 35},
            {QStringLiteral("BPFAD"), QStringLiteral("Pfad"), 215},
            {QStringLiteral("BRegBk"), QStringLiteral("RegBk-Ordner"), 140},
            {QStringLiteral("BFileName"), QStringLiteral("File-Name"), 210},
            {QStringLiteral("BREG"), QStringLiteral("Reg"), 30, true, mitte},
            {QStringLiteral("BOPEN"), QStringLiteral("Open"), 40, true, mitte},
            {QStringLiteral("XX1"), QStringLiteral("XX1"), 64, true},
            {QStringLiteral("XX2"), QStringLiteral("XX2"), 64, true},
            {QStringLiteral("XX3"), QStringLiteral("XX3"), 64, true},
        },
        this);
    DataSource2->bindTo(DBGrid1);
    // No row numbers: the columns start where the layout's sort arrows expect them; the titles stay
    // plain while a row is selected.
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBNavigator1->setDataset(ZQuery2);
    // The text is built when a deletion is asked for, so it names the title of the row that is
    // current at that moment.
    DBNavigator1->setDeleteQuestion([this] {
        return QStringLiteral("Die Zeile \"") + ZQuery2->field(QStringLiteral("BTITEL"))
            + QStringLiteral("\" wird aus der Playliste gelöscht!\r\n\r\nMöchten Sie den Vorgang fortsetzen?");
    });
}

void TFKey2::FormCreate()
{
    // The window's starting height. It equals the maximum height FormShow sets, so the window
    // first comes up at full height.
    globl::Basishoehe = 759;
}

// Qt sends a show event at every showing. m_shown lets FormShow run only at the first one, and
// guarded wraps it like the other event handlers.
void TFKey2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    platform::guarded([this] { FormShow(); });
}

void TFKey2::FormShow()
{
    // Until the text table is read, a failure ends the program before it comes up.
    struct EndeBeiFehler {
        // Stays false until the text table is read. While it is false, the destructor ends the
        // program both on the early return and when an exception leaves FormShow. After fertig is
        // set, later failures no longer end the program.
        bool fertig = false;
        ~EndeBeiFehler()
        {
            if (!fertig)
                platform::terminateApplication();
        }
    } ende;

    globl::Pfad_Trenner = QString(QDir::separator());
    if (!ut_txt_Laden())
        return;
    ende.fertig = true;
    globl::Sprache = QStringLiteral("de");
    Auf_Englisch_2();
    Feldparameter();

    // The width of 950 exceeds the maximum set two lines later, and that maximum brings the window
    // down to 948.
    move(45, 80);
    resize(950, globl::Basishoehe);
    setMaximumSize(948, 759);
    setMinimumSize(948, 580);

    const QSize flaeche = platform::layoutSize(this);
    Pn_Begruessung_n->setGeometry(8, 32, flaeche.width() - 16, flaeche.height() - 36);
    Pn_Dateiwahl_n->setGeometry(Pn_Begruessung_n->geometry());
    Pn_untererTeil->setGeometry(Pn_Begruessung_n->x(), Pn_untererTeil->y(), Pn_Begruessung_n->width(), 370);
    Form_resizen();
    platform::setHintPause(1000);
    Pn_Begruessung_n->show();
    Pn_Begruessung_n->raise();

    // Hints are switched off first, so the click runs ToolTips_an_aus from a known state. That
    // call turns them on, sets the button text for "on" and colours the indicator lime.
    platform::setHintsEnabled(false);
    Bt_Hints_abschalten->click();

    // The registration panel sits 4 pixels inside the file-choice panel. Its text field leaves 60
    // pixels at the bottom for the load panel, which starts 4 pixels below the field.
    Pn_rgt->setGeometry(4, 4, Pn_Dateiwahl_n->width() - 8, Pn_Dateiwahl_n->height() - 8);
    Mm_rgt->setGeometry(4, 4, Pn_rgt->width() - 8, Pn_rgt->height() - 60);
    Pn_PL_Laden->setGeometry(Mm_rgt->x(), Mm_rgt->y() + Mm_rgt->height() + 4, Mm_rgt->width(), Pn_PL_Laden->height());

    Key2::Programmordner = platform::programFolder();
    const QString sep = globl::Pfad_Trenner;
    // mkpath creates each folder and any missing parent, and does nothing when the folder already
    // exists. The playlist and archive folders are only named here, not created.
    for (const char* ordner : {"MyUSB_Playlists", "MyKeyb_Sicherungen_USB", "Copy_Keyboard_USB"})
        QDir().mkpath(Key2::Programmordner + QLatin1String(ordner) + sep);
    Key2::Standard_Playlistordner = Key2::Programmordner + QStringLiteral("Meine_Playlists") + sep;
    Key2::Fundusordner = Key2::Programmordner + QStringLiteral("Kadenzo_Fundus") + sep;
    Key2::rgt_Ordner = Key2::Standard_Playlistordner;

    // Each first showing writes the two Readme files with their texts from the text table.
    platform::saveText(Key2::Programmordner + QStringLiteral("MyKeyb_Sicherungen_USB") + sep + QStringLiteral("Readme.txt"),
                       UeS(QStringLiteral("myrgt89")));
    platform::saveText(Key2::Programmordner + QStringLiteral("MyUSB_Playlists") + sep + QStringLiteral("Readme.txt"),
                       UeS(QStringLiteral("myrgt90")));

    Key2::Playlist_Ordner.clear();
    Key2::Wahlspeicherort.clear();
    Key2::Dateiliste.clear();
    Pn_Playlist_speichern_n->setGeometry(10, 32, 932, 723);
    globl::Kuerzel_Eingabe_Hinweis = QString::fromUtf8(kKuerzelHinweis);
}

void TFKey2::Feldparameter()
{
    // Nothing is shown yet when the grid model does not exist.
    if (!DataSource2)
        return;
    auto& spalten = DataSource2->columns();
    for (int i : {0, 9, 10, 11})
        spalten[i].visible = false;
    // Widths of columns 1 to 8 in order: breiten[4] is the registration-bank folder (column 5),
    // breiten[5] the file name (column 6) and breiten[7] the viewer (column 8).
    int breiten[] = {50, 180, 35, 215, 140, 210, 30, 40};

    // The grid's font decides what the register-bank folder's title needs beside its sort arrows and
    // what the viewer settings need; the file name gives up what they get more.
    const QStyle* stil = DBGrid1->style();
    const QFontMetrics titel(DBGrid1->horizontalHeader()->font());
    const QFontMetrics zellen(DBGrid1->font());
    // A header title needs its margin on both sides plus 2 pixels. A cell needs the focus frame
    // margin plus 1 on both sides, plus 2.
    const int titelrand = 2 * stil->pixelMetric(QStyle::PM_HeaderMargin, nullptr, DBGrid1->horizontalHeader()) + 2;
    const int zellrand = 2 * (stil->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGrid1) + 1) + 2;
    int& regbk = breiten[4];
    int& open = breiten[7];
    const int vorher = regbk + open;
    // The registration-bank title must fit beside its sort-arrow panel, so that panel's width is
    // added.
    regbk = qMax(regbk, titel.horizontalAdvance(QStringLiteral("RegBk-Ordner")) + titelrand + Pn_UP_Down__PL_RegBank->width() + 1);
    open = qMax(open, titel.horizontalAdvance(QStringLiteral("Open")) + titelrand);
    for (const char* wert : {"OFF", "SCORE", "LYRICS", "TEXT"})
        open = qMax(open, zellen.horizontalAdvance(QLatin1String(wert)) + zellrand);
    // The file name column gives up whatever the other two gained, down to at least 120 pixels.
    // For example, if the registration-bank column grows by 30 and the viewer column by 10, the
    // file name column shrinks from 210 to 170.
    breiten[5] = qMax(120, breiten[5] - (regbk + open - vorher));

    for (int i = 1; i <= 8; ++i) {
        spalten[i].visible = true;
        spalten[i].width = breiten[i - 1];
    }
    DataSource2->applyColumns();

    // Each sort-arrow panel at the right end of the column it sorts, over the column's title.
    const std::pair<QWidget*, int> pfeile[] = {{Pn_UP_Down_PL_Zaehler, 1}, {Pn_UP_Down_PL_Titel, 2}, {Pn_UP_Down__PL_RegBank, 5}};
    // The x value is the grid's position plus its frame plus the column's right edge in the
    // viewport, minus the panel width and 1 pixel. The panel keeps its y.
    for (const auto& [panel, spalte] : pfeile)
        panel->move(DBGrid1->x() + DBGrid1->frameWidth() + DBGrid1->columnViewportPosition(spalte)
                        + DBGrid1->columnWidth(spalte) - panel->width() - 1,
                    panel->y());
}

void TFKey2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    platform::guarded([this] { FormResize(); });
}

void TFKey2::FormResize()
{
    Form_resizen();
}

void TFKey2::Form_resizen()
{
    // Keeps the lower part 374 pixels above the bottom edge and gives the grid what is left. At a
    // height of 759, the lower part starts at 385 and the grid is 347 pixels high.
    const int hoehe = platform::layoutSize(this).height();
    Pn_untererTeil->move(Pn_untererTeil->x(), hoehe - 374);
    DBGrid1->resize(DBGrid1->width(), hoehe - 412);
}

void TFKey2::Bt_Start_EinverstandenClick()
{
    Pn_Begruessung_n->hide();
    Pn_Dateiwahl_n->show();
}

void TFKey2::Bt_Nicht_einverstandenClick()
{
    platform::ShowMessage(globl::Text_nach_Sprache(QStringLiteral("Schade!"), QStringLiteral("A pity!")));
    platform::terminateApplication();
}

void TFKey2::Bt_deuClick()
{
    globl::Sprache = QStringLiteral("de");
    Auf_Englisch_2();
    Mm_Hallo->setPlainText(UeS(QStringLiteral("a1")));
}

// English is shown only while the message is up; afterwards the language and the welcome text go
// back to German.
void TFKey2::Bt_engClick()
{
    globl::Sprache = QStringLiteral("en");
    Auf_Englisch_2();
    Mm_Hallo->setPlainText(UeS(QStringLiteral("a1")));
    platform::ShowMessage(QStringLiteral("coming soon ...   :-) "));
    globl::Sprache = QStringLiteral("de");
    Auf_Englisch_2();
    Mm_Hallo->setPlainText(UeS(QStringLiteral("a1")));
}

// Each call flips the hint state. The button text and the indicator colour (lime on, red off)
// follow that state.
void TFKey2::ToolTips_an_aus()
{
    if (!platform::hintsEnabled()) {
        platform::setHintsEnabled(true);
        Bt_Hints_abschalten->setText(UeS(QStringLiteral("31")));
        platform::setColor(Pn_Farbe_Tooltip, platform::clLime);
    } else {
        platform::setHintsEnabled(false);
        Bt_Hints_abschalten->setText(UeS(QStringLiteral("32")));
        platform::setColor(Pn_Farbe_Tooltip, platform::clRed);
    }
}

void TFKey2::Bt_Hints_abschaltenClick()
{
    ToolTips_an_aus();
}

void TFKey2::Pn_WarnungClick()
{
    Gesichert_markieren();
}

void TFKey2::Aenderung_markieren()
{
    platform::setColor(Pn_Warnung, platform::clRed);
}

void TFKey2::Gesichert_markieren()
{
    platform::setColor(Pn_Warnung, platform::clGreen);
}

// The panel's colour is the only record of the state; no separate flag is kept.
bool TFKey2::Aenderung_angezeigt() const
{
    return platform::color(Pn_Warnung) == platform::clRed;
}

bool TFKey2::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the warning panel is taken and consumed; every other event
    // goes on to the base class.
    if (watched == Pn_Warnung && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        platform::guarded([this] { Pn_WarnungClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFKey2::closeEvent(QCloseEvent* event)
{
    // The close box never closes the window itself: the closing routine decides.
    event->ignore();
    platform::guarded([this] { Ende_und_vorher_Rueckfrage(); });
}

void TFKey2::Ende_und_vorher_Rueckfrage()
{
    if (F_TagManip)
        F_TagManip->hide();
    if (Form2)
        Form2->hide();
    if (Form_USB)
        Form_USB->hide();
    if (Form_ALLE_Kuerzel_und_Tags)
        Form_ALLE_Kuerzel_und_Tags->hide();

    // With no archive window or no open connection there is nothing to save or clear, so the
    // program ends at once without asking.
    if (!Form_Playlist_Fundus || !PL1_Verbindung_falls_offen()) {
        platform::terminateApplication();
        return;
    }
    // The question comes only when the indicator is red and the playlist grid has rows. Answering
    // yes keeps the program running with the farewell panel hidden.
    if (Aenderung_angezeigt() && ZQuery2 && ZQuery2->recordCount() > 0) {
        if (platform::Sicherheitsabfrage(QStringLiteral(
                "Möchten Sie Ihre eventuell gemachten Änderungen an Ihrer Playlist vor dem Beenden des Programms "
                "nochmal sichern?"))) {
            platform::ShowMessage(QStringLiteral("\"Kadenzo\" wird also noch nicht beendet!\r\n\r\nWählen Sie den "
                                                 "Button:\r\n\"Diese Playliste auf Ihrem PC sichern\""));
            Pn_Abschied->hide();
            return;
        }
    }
    Form_Playlist_Fundus->AF2_Feld_loeschen();
    if (F_TagManip)
        F_TagManip->hide();
    if (Form_ALLE_Kuerzel_und_Tags)
        Form_ALLE_Kuerzel_und_Tags->hide();

    move(250, 150);
    Pn_untererTeil->hide();
    DBGrid1->hide();
    // The farewell panel covers the whole window: the button bar above it goes with the rest.
    const QList<QWidget*> leiste{Bt_PL_einlesen, Bt_PL_Liste_leeren, Bt_zum_tsv_Ordner, Bt_zum_Programm_Ordner,
                                 Bt_Funktionstasten, Bt_Hints_abschalten, Pn_Farbe_Tooltip, Bt_Ende1};
    for (QWidget* w : leiste)
        w->hide();
    setMinimumSize(900, 521);
    setMaximumSize(900, 521);
    resize(900, 521);
    // Lets the hidden parts and the new size be processed before the farewell panel is placed in
    // the 900 by 521 window.
    platform::processMessages();
    Pn_Abschied->setGeometry(8, 8, 882, 504);
    Form_Playlist_Fundus->hide();
    Pn_Abschied->show();
    Pn_Abschied->raise();
    Form_Playlist_Fundus->Timer_Fundus_Change->stop();
    // The grid is refreshed after the table is cleared, so it shows the table as it now stands,
    // and before the connection is closed, while it can still read.
    store::playlist::clear(PL1_Verbindung());
    if (ZQuery2)
        ZQuery2->refresh();
    PL1_Verbindung().close();
}

void TFKey2::Bt_EndeClick()
{
    Ende_und_vorher_Rueckfrage();
}

void TFKey2::Bt_Prg_EndeClick()
{
    platform::terminateApplication();
}

// The German manual when the language is "de", otherwise the English one, opened from the
// program's folder.
void TFKey2::Handbuch_oeffnen()
{
    // Nothing is reported: a missing file or viewer is the desktop's business.
    const QString datei = globl::Sprache == QLatin1String("de") ? QStringLiteral("Kadenzo_StepbyStep.pdf")
                                                               : QStringLiteral("Kadenzo_StepbyStep_E.pdf");
    platform::desktop().open(platform::programFolder() + datei);
}

void TFKey2::Bt_Hilfe_SortierenClick()
{
    Handbuch_oeffnen();
}

// Opens the download page with the desktop's default handler.
void TFKey2::Bt_DL_KadenzoClick()
{
    platform::desktop().open(QString::fromLatin1(kDownloadKadenzo));
}

void TFKey2::Bt_DL_OskalinClick()
{
    platform::desktop().open(QString::fromLatin1(kDownloadOskalin));
}

void TFKey2::Bt_DL_VirelloClick()
{
    platform::desktop().open(QString::fromLatin1(kDownloadVirello));
}
