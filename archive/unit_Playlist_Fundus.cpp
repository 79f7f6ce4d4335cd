// The archive window: creation, its queries and grid, closing.
#include "widgets/datasetmodel.h"
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/screenfit.h"
#include "store/columns.h"
#include "store/fundus_marks.h"
#include "store/fundus_views.h"

#include <QCloseEvent>
#include <QTimer>

// Set by the constructor. The destructor clears it only while it still points to that window.
TForm_Playlist_Fundus* Form_Playlist_Fundus = nullptr;

namespace unit_Playlist_Fundus {
QString Gemerkte_Selektion;
QString Suchwort_leer;
} // namespace unit_Playlist_Fundus

// nullptr unless the window exists and has a connection that is open.
TForm_Playlist_Fundus* Fundus_offen()
{
    TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
    return f && f->ZConnection1 && f->ZConnection1->isOpen() ? f : nullptr;
}

TForm_Playlist_Fundus::TForm_Playlist_Fundus(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    platform::fitToScreen(this, FKey2);
    // Set before the wiring and FormCreate run, so the code they reach through this global already
    // finds this window.
    Form_Playlist_Fundus = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::applyLayoutColors(this);

    ZConnection1 = new platform::Connection(this);
    // Both datasets use the one connection and get the same preparation. ZQuery1 feeds the grid,
    // and ZQuery_fund is the second query used when rows with the same path are merged.
    ZQuery1 = new platform::Dataset(ZConnection1, this);
    store::fundus::prepareArchiveDataset(*ZQuery1);
    ZQuery_fund = new platform::Dataset(ZConnection1, this);
    store::fundus::prepareArchiveDataset(*ZQuery_fund);
    const Qt::Alignment mitte = Qt::AlignHCenter | Qt::AlignVCenter;
    // Each column names its field, its header and its width. Later entries add a flag, and the Reg
    // and Open columns are also centred.
    DataSource1 = new platform::DatasetModel(ZQuery1,
                                             {
                                                 {store::fundus::PLId, QStringLiteral("PLId"), 64, false},
                                                 {store::fundus::ATitel, QStringLiteral("Titel"), 200},
                                                 {store::fundus::APfad, QStringLiteral("Pfad"), 370},
                                                 {store::fundus::AReg, QStringLiteral("Reg"), 25, true, mitte},
                                                 {store::fundus::AOpen, QStringLiteral("Open"), 45, true, mitte},
                                                 {store::fundus::AF1, QStringLiteral("Kürzel/Tag/Selektion"), 1700},
                                             },
                                             this);
    DataSource1->bindTo(DBGrid_Fundus);
    // FKey2's query moves onto this connection only when FKey2 and its query exist.
    if (FKey2 && FKey2->ZQuery2)
        FKey2->ZQuery2->setConnection(ZConnection1);

    // Set to 200 ms; the timer is not started here.
    Timer_Fundus_Change = new QTimer(this);
    Timer_Fundus_Change->setInterval(200);

    Ereignisse_verbinden();
    FormCreate();
}

TForm_Playlist_Fundus::~TForm_Playlist_Fundus()
{
    // The event filters call this window's members: they go before the window's children.
    platform::dropWindowFilters(this);
    // The datasets close with the connection; that happens while the widgets that follow them still exist.
    ZConnection1->close();
    if (Form_Playlist_Fundus == this)
        Form_Playlist_Fundus = nullptr;
}

void TForm_Playlist_Fundus::Ereignisse_verbinden()
{
    platform::bind(Bt_Prg_Ende, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Bt_Prg_EndeClick);
    Datenbank_Ereignisse_verbinden();
    Ansichten_Ereignisse_verbinden();
    Suche_Ereignisse_verbinden();
    Import_Ereignisse_verbinden();
    Funktionstasten_Ereignisse_verbinden();
    Fenster_Ereignisse_verbinden();
    Tasten_Ereignisse_verbinden();
    Selektion_Ereignisse_verbinden();
    platform::bind(Button1, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Button1Click);
    Kuerzel_Ereignisse_verbinden();
    Playlist_Ereignisse_verbinden();
}

void TForm_Playlist_Fundus::FormCreate()
{
    Ed_sel_5->setToolTip(globl::Kuerzel_Eingabe_Hinweis);
}

void TForm_Playlist_Fundus::closeEvent(QCloseEvent* event)
{
    // The close is refused here. FKey2's end-with-question step decides, and the guard keeps its
    // errors from leaving the event.
    event->ignore();
    platform::guarded([] { FKey2->Ende_und_vorher_Rueckfrage(); });
}

void TForm_Playlist_Fundus::Bt_Prg_EndeClick()
{
    FKey2->Ende_und_vorher_Rueckfrage();
}

void TForm_Playlist_Fundus::AF2_Feld_loeschen()
{
    store::fundus::clearMark(*ZConnection1, store::fundus::Mark::FreeSelection);
    // The refresh shows the cleared marker in the grid.
    ZQuery1->refresh();
}
