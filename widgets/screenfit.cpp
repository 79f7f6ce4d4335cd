#include "widgets/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace platform {

namespace {

// The frame the window system puts round the program's windows, as last seen round one of them. A
// window the window system has not shown yet has no frame of its own: it is sized for this one.
// Until one of the program's windows has been shown, the frame is not known.
struct Decoration {
    QMargins margins;
    bool known = false;
};
Decoration g_decoration;

// The page's scroll bars: drawn by the application's style, the groove and the arrows in a light
// grey and the handle in a dark one, so that the handle stands out on any window colour.
class PageBarStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider part = *bar;
        part.subControls = bar->subControls & ~SC_ScrollBarSlider;
        part.palette.setColor(QPalette::Window, QColor(0xe6, 0xe6, 0xe6));
        part.palette.setColor(QPalette::Button, QColor(0xe6, 0xe6, 0xe6));
        QProxyStyle::drawComplexControl(control, &part, painter, widget);
        part.subControls = bar->subControls & SC_ScrollBarSlider;
        part.palette.setColor(QPalette::Button, QColor(0x5e, 0x5e, 0x5e));
        if (part.subControls)
            QProxyStyle::drawComplexControl(control, &part, painter, widget);
    }
};

class ScreenFit;
ScreenFit* fitOf(const QWidget* window);

class ScreenFit final : public QObject {
public:
    ScreenFit(QWidget* window, const QWidget* titleBarKeptClear);

    QWidget* page() const { return m_page; }
    // Where the window's frame stands: where the window system shows it, or for a window it does
    // not show yet, where the window's code or this fit put it.
    QPoint framePosition() const;
    // The frame round the window: its own once it is shown, else the one expected for it; false
    // while no frame is known.
    bool frameMargins(QMargins& margins) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readLimits();
    void takeSize(const QSize& size, const QSize& before, bool byUser);
    QSize sizeFor(const QSize& room) const;
    int highestTop(const QRect& area, int height) const;
    void fit();
    void watchWindowSystem();
    bool frameChanged() const;
    QRect availableArea() const;
    void focusChanged(QWidget* now);

    QWidget* m_window;
    QPointer<const QWidget> m_keptClear;
    QPointer<QWindow> m_watched; // the window system's window of m_window whose showing this fit follows
    QPointer<QScrollArea> m_view;
    QPointer<QWidget> m_page;
    QSize m_layout;
    // The size limits the window's code set, and those this fit set in their place.
    QSize m_designMin, m_designMax;
    QSize m_ownMin{-1, -1}, m_ownMax{-1, -1};
    QMargins m_frame;        // the frame the last fit counted with
    struct Placed {
        QPoint client, frame;
    };
    std::optional<Placed> m_placed; // where the last fit put a window not shown yet
    QList<QSize> m_asked;           // the sizes the program gave the window since it was shown last
    QList<QPoint> m_placedAt;       // the places this fit gave its frame since then
    // Where the window's code (or the user) put the window last: the fit starts from there, so that a
    // window moved to fit a size it had meanwhile goes back as far as its new size allows.
    std::optional<QPoint> m_wanted;
    bool m_busy = false;     // the fit itself moves or resizes the window
};

ScreenFit::ScreenFit(QWidget* window, const QWidget* titleBarKeptClear)
    : QObject(window), m_window(window), m_keptClear(titleBarKeptClear)
{
    // The focus order of the controls, which moving them to another parent would change.
    QList<QWidget*> order;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        order << w;

    m_view = new QScrollArea(window);
    m_view->setObjectName(QStringLiteral("screenFitView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setWidgetResizable(false);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("screenFitPage"));

    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == m_view || control->isWindow())
            continue;
        // A control hidden on purpose stays hidden; the others show with the window as before.
        const bool hidden = control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect place = control->geometry();
        control->setParent(m_page);
        control->setGeometry(place);
        control->setVisible(!hidden);
    }
    m_view->setWidget(m_page);
    // The window's own colour shows through the view and the page; the scroll bars keep colours of
    // their own, so that their handles stand out from their grooves on any window colour.
    m_view->viewport()->setAutoFillBackground(false);
    m_page->setAutoFillBackground(false);
    auto* barStyle = new PageBarStyle;
    barStyle->setParent(m_view); // goes after the scroll bars, which the view made before

    for (QScrollBar* bar : {m_view->horizontalScrollBar(), m_view->verticalScrollBar()})
        bar->setStyle(barStyle);
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));

    m_layout = window->size();
    m_designMin = window->minimumSize();
    m_designMax = window->maximumSize();
    m_page->resize(m_layout);
    m_view->setGeometry(window->rect());
    m_view->lower();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched) {
        // The window system shows the window now, with the frame it has put round it.
        if (event->type() == QEvent::Expose && m_watched->isExposed()) {
            m_placed.reset();
            if (!m_busy && frameChanged())
                fit();
        }
        return false;
    }
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        if (m_view)
            m_view->setGeometry(QRect(QPoint(), static_cast<QResizeEvent*>(event)->size()));
        if (!event->spontaneous()) {
            // The window system reports the sizes the program asked for later, as its own.
            m_asked.append(static_cast<QResizeEvent*>(event)->size());
            if (m_asked.size() > 16)
                m_asked.removeFirst();
        }
        if (!m_busy) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            takeSize(resize->size(), resize->oldSize(), event->spontaneous());
            // The program's own resize, or a frame that the window system has put round the window since.
            if (!event->spontaneous() || frameChanged())
                fit();
        }
        break;
    case QEvent::Move:
        if (m_busy)
            break;
        if (!event->spontaneous()) {
            m_wanted = framePosition(); // the window's code places it
            fit();
        } else if (frameChanged()) {
            fit();
        } else if (!m_placedAt.contains(framePosition())) {
            m_wanted = framePosition(); // the user places it
        }
        break;
    case QEvent::Show:
        m_asked.clear();
        m_placedAt.clear();
        watchWindowSystem();
        fit();
        break;
    default:
        break;
    }
    return false;
}

// The window's code may set new limits at any time; those this fit set stand in for them.
void ScreenFit::readLimits()
{
    if (m_window->minimumSize() != m_ownMin)
        m_designMin = m_window->minimumSize();
    if (m_window->maximumSize() != m_ownMax)
        m_designMax = m_window->maximumSize();
}

// The window's new size becomes its layout's, in each direction that changed: a direction the fit
// had to squeeze and that stayed as it was (a new width alone, a new size limit) keeps the layout's
// length. While the screen holds the window smaller than its layout, the user's smaller window only
// scrolls more.
void ScreenFit::takeSize(const QSize& size, const QSize& before, bool byUser)
{
    readLimits();
    if (byUser && m_asked.contains(size))
        return; // the program's own size, come back from the window system: not the user's
    const auto length = [&](int neu, int alt, int layout, int window) {
        if (neu == alt)
            return layout;
        return byUser && window < layout ? qMax(layout, neu) : neu;
    };
    const QSize wanted(length(size.width(), before.width(), m_layout.width(), before.width()),
                       length(size.height(), before.height(), m_layout.height(), before.height()));
    m_layout = wanted.expandedTo(m_designMin).boundedTo(m_designMax);
    if (m_page)
        m_page->resize(m_layout);
}

// As large as the layout, at most as large as the room; a scroll bar the window needs takes room of
// its own where there is some left.
QSize ScreenFit::sizeFor(const QSize& room) const
{
    QSize size = m_layout.boundedTo(room);
    const int bar = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    if (size.height() < m_layout.height())
        size.setWidth(qMin(m_layout.width() + bar, room.width()));
    if (size.width() < m_layout.width())
        size.setHeight(qMin(m_layout.height() + bar, room.height()));
    return size;
}

// The highest place for the top of the window's frame when the fit has to move the window: right
// below the title bar of the window kept clear, so that one click still reaches that one, as long as
// the window keeps the height it needs there, or half the area's; else the area's top.
int ScreenFit::highestTop(const QRect& area, int height) const
{
    const QWidget* other = m_keptClear;
    if (!other || other == m_window || !other->isVisible() || other->isMinimized())
        return area.top();
    const ScreenFit* fit = fitOf(other);
    QMargins frame;
    int titleBottom = other->geometry().top();
    if (fit && fit->frameMargins(frame))
        titleBottom = fit->framePosition().y() + frame.top();
    if (titleBottom <= area.top() || area.bottom() + 1 - titleBottom < qMin(height, area.height() / 2))
        return area.top();
    return titleBottom;
}

void ScreenFit::fit()
{
    if (m_busy || !m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QRect area = availableArea();
    if (area.isEmpty())
        return;
    m_busy = true;
    readLimits();
    QMargins frame;
    frameMargins(frame);
    m_frame = frame;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    // The size: all the area allows.
    QSize size = sizeFor(QSize(area.width() - frameWidth, area.height() - frameHeight));

    // The place: the frame's, title bar included, where the window's code put it, as long as the whole
    // frame lies inside the area there; else moved inside it, no higher than the title bar kept clear.
    const QPoint wanted = m_wanted.value_or(framePosition());
    QPoint place(qMax(area.left(), qMin(wanted.x(), area.right() + 1 - size.width() - frameWidth)),
                 qMax(area.top(), qMin(wanted.y(), area.bottom() + 1 - size.height() - frameHeight)));
    if (place.y() != wanted.y()) {
        const int top = highestTop(area, size.height() + frameHeight);
        if (place.y() < top) {
            place.setY(top);
            size = sizeFor(QSize(area.width() - frameWidth, area.bottom() + 1 - top - frameHeight));
        }
    }

    m_ownMin = m_designMin.boundedTo(size);
    m_ownMax = m_designMax.expandedTo(size);
    if (m_window->minimumSize() != m_ownMin)
        m_window->setMinimumSize(m_ownMin);
    if (m_window->maximumSize() != m_ownMax)
        m_window->setMaximumSize(m_ownMax);
    if (m_window->size() != size)
        m_window->resize(size);

    m_placedAt.append(place);
    if (m_placedAt.size() > 16)
        m_placedAt.removeFirst();
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->isExposed()) {
        // Shown: the window system keeps the client area where it is asked to be, the frame round it.
        const QRect client(place + QPoint(frame.left(), frame.top()), size);
        if (m_window->geometry() != client)
            m_window->setGeometry(client);
        g_decoration = {frame, true};
    } else if (handle && g_decoration.known) {
        // Not shown yet, its frame expected to be like the other windows' frames: the client area
        // where the frame leaves it.
        const QRect client(place + QPoint(frame.left(), frame.top()), size);
        if (m_window->geometry() != client)
            m_window->setGeometry(client);
        m_placed = {client.topLeft(), place};
    } else if (handle) {
        // No frame known yet: the window system puts the frame, whatever it becomes, at the place.
        m_window->move(place);
        handle->setFramePosition(place);
        m_placed = {m_window->geometry().topLeft(), place};
    } else if (m_window->pos() != place) {
        m_window->move(place);
    }
    m_busy = false;
}

// The window system's window exists from the window's first showing on and may be made anew later.
void ScreenFit::watchWindowSystem()
{
    QWindow* handle = m_window->windowHandle();
    if (handle == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = handle;
    if (handle)
        handle->installEventFilter(this);
}

QPoint ScreenFit::framePosition() const
{
    const QWindow* handle = m_window->windowHandle();
    if (handle && handle->isExposed())
        return handle->framePosition();
    // Until the window system frames it, the window stands where the last fit put it, or where its
    // code has moved it since (a window's position is its frame's).
    if (m_placed && m_window->geometry().topLeft() == m_placed->client)
        return m_placed->frame;
    return m_window->pos();
}

bool ScreenFit::frameMargins(QMargins& margins) const
{
    const QWindow* handle = m_window->windowHandle();
    if (handle && handle->isExposed()) {
        margins = handle->frameMargins();
        return true;
    }
    margins = g_decoration.margins;
    return g_decoration.known;
}

// The window system has put another frame round the window than the last fit counted with.
bool ScreenFit::frameChanged() const
{
    QMargins frame;
    frameMargins(frame);
    return frame != m_frame;
}

QRect ScreenFit::availableArea() const
{
    QScreen* screen = QGuiApplication::screenAt(m_window->frameGeometry().center());
    if (!screen)
        screen = m_window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A control that gets the focus by key while it lies outside the view comes into view; one
// the mouse clicked is in view already and stays where it is.
void ScreenFit::focusChanged(QWidget* now)
{
    if (!now || !m_view || !m_page || !m_page->isAncestorOf(now))
        return;
    const QRect shown(-m_page->pos(), m_view->viewport()->size());
    const QRect place(now->mapTo(m_page.data(), QPoint()), now->size());
    if (!shown.intersects(place))
        m_view->ensureWidgetVisible(now, 8, 8);
}

ScreenFit* fitOf(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (QObject* child : window->children())
        if (auto* fit = dynamic_cast<ScreenFit*>(child))
            return fit;
    return nullptr;
}

} // namespace

void fitToScreen(QWidget* window, const QWidget* titleBarKeptClear)
{
    if (window && !fitOf(window))
        new ScreenFit(window, titleBarKeptClear);
}

QSize layoutSize(const QWidget* window)
{
    const ScreenFit* fit = fitOf(window);
    // A window resized while hidden has not shown its page the new size yet.
    if (!fit || !fit->page() || window->testAttribute(Qt::WA_PendingResizeEvent))
        return window ? window->size() : QSize();
    return fit->page()->size();
}

} // namespace platform
