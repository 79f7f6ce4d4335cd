// The archive window's button "Funktionstasten": it pops up the main window's
// function-key menu at the mouse when clicked and when the mouse comes over it.
#include "archive/unit_Playlist_Fundus.h"

#include "editor/Key2.h"
#include "widgets/events.h"
#include "widgets/guard.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>

namespace {

// The mouse coming over the button. When the menu closes with the mouse still on the button,
// it opens again only after the mouse has left the button once. It compares only the button
// it was given, so it never reaches into a window being destroyed.
class Funktionstasten_Filter final : public QObject {
public:
    Funktionstasten_Filter(TForm_Playlist_Fundus* fenster, QWidget* knopf)
        : QObject(fenster), m_fenster(fenster), m_knopf(knopf)
    {
        // The window drops it before its children when it goes.
        platform::markWindowFilter(this);
    }

    void Menue_geschlossen()
    {
        m_gesperrt = m_knopf->isVisible() && m_knopf->rect().contains(m_knopf->mapFromGlobal(QCursor::pos()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_knopf) {
            if (event->type() == QEvent::Leave)
                m_gesperrt = false;
            else if (event->type() == QEvent::Enter && !m_gesperrt)
                platform::guarded([this] { m_fenster->Bt_FunktionstastenMouseEnter(); });
        }
        return false;
    }

private:
    TForm_Playlist_Fundus* m_fenster;
    QWidget* m_knopf;
    bool m_gesperrt = false;
};

void Menue_zeigen()
{
    if (FKey2 && FKey2->Popup_FunktTasten)
        FKey2->Popup_FunktTasten->popup(QCursor::pos());
}

} // namespace

void TForm_Playlist_Fundus::Funktionstasten_Ereignisse_verbinden()
{
    platform::bind(Bt_Funktionstasten, &QPushButton::clicked, this, &TForm_Playlist_Fundus::Bt_FunktionstastenClick);
    auto* filter = new Funktionstasten_Filter(this, Bt_Funktionstasten);
    Bt_Funktionstasten->installEventFilter(filter);
    if (FKey2 && FKey2->Popup_FunktTasten)
        connect(FKey2->Popup_FunktTasten, &QMenu::aboutToHide, filter, [filter] { filter->Menue_geschlossen(); });
}

void TForm_Playlist_Fundus::Bt_FunktionstastenClick()
{
    Menue_zeigen();
}

void TForm_Playlist_Fundus::Bt_FunktionstastenMouseEnter()
{
    Menue_zeigen();
}
