#include "widgets/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace platform {

namespace {

class ScreenFit final : public QObject {
public:
    explicit ScreenFit(QWidget* window);

    QWidget* page() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readLimits();
    void takeSize(const QSize& size, const QSize& before, bool byUser);
    void fit();
    QRect availableArea() const;
    QMargins frameMargins() const;
    void focusChanged(QWidget* now);

    QWidget* m_window;
    QPointer<QScrollArea> m_view;
    QPointer<QWidget> m_page;
    QSize m_layout;
    // The size limits the window's code set, and those this fit set in their place.
    QSize m_designMin, m_designMax;
    QSize m_ownMin{-1, -1}, m_ownMax{-1, -1};
    QMargins m_frame;        // the frame the last fit counted with
    bool m_busy = false;     // the fit itself moves or resizes the window
};

ScreenFit::ScreenFit(QWidget* window) : QObject(window), m_window(window)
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
    // The window's own colour shows through the view and the page.
    m_view->viewport()->setAutoFillBackground(false);
    m_page->setAutoFillBackground(false);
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
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        if (m_view)
            m_view->setGeometry(QRect(QPoint(), static_cast<QResizeEvent*>(event)->size()));
        if (!m_busy) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            takeSize(resize->size(), resize->oldSize(), event->spontaneous());
            // The program's own resize, or a frame that the window system has put round the window since.
            if (!event->spontaneous() || frameMargins() != m_frame)
                fit();
        }
        break;
    case QEvent::Move:
        if (!m_busy && (!event->spontaneous() || frameMargins() != m_frame))
            fit();
        break;
    case QEvent::Show:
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

void ScreenFit::fit()
{
    if (m_busy || !m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QRect area = availableArea();
    if (area.isEmpty())
        return;
    m_busy = true;
    readLimits();
    m_frame = frameMargins();
    const QSize room(area.width() - m_frame.left() - m_frame.right(), area.height() - m_frame.top() - m_frame.bottom());

    // As large as the layout, at most as large as the room; a scroll bar the window needs takes
    // room of its own where there is some left.
    QSize size = m_layout.boundedTo(room);
    const int bar = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    if (size.height() < m_layout.height())
        size.setWidth(qMin(m_layout.width() + bar, room.width()));
    if (size.width() < m_layout.width())
        size.setHeight(qMin(m_layout.height() + bar, room.height()));
    m_ownMin = m_designMin.boundedTo(size);
    m_ownMax = m_designMax.expandedTo(size);
    if (m_window->minimumSize() != m_ownMin)
        m_window->setMinimumSize(m_ownMin);
    if (m_window->maximumSize() != m_ownMax)
        m_window->setMaximumSize(m_ownMax);
    if (m_window->size() != size)
        m_window->resize(size);

    // Then the place: the whole window, frame and all, inside the area.
    const QRect frame = m_window->frameGeometry();
    QPoint place = frame.topLeft();
    place.setX(qMax(area.left(), qMin(place.x(), area.right() + 1 - frame.width())));
    place.setY(qMax(area.top(), qMin(place.y(), area.bottom() + 1 - frame.height())));
    if (place != frame.topLeft())
        m_window->move(place);
    m_busy = false;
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

QMargins ScreenFit::frameMargins() const
{
    const QRect inner = m_window->geometry();
    const QRect outer = m_window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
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

void fitToScreen(QWidget* window)
{
    if (window && !fitOf(window))
        new ScreenFit(window);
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
