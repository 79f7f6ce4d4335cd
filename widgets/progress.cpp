#include "widgets/progress.h"

#include "widgets/desktop.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

namespace platform {

void setProgressRange(QProgressBar* bar, int top)
{
    if (bar)
        bar->setRange(0, top < 1 ? 1 : top);
}

void setProgressValue(QProgressBar* bar, int value)
{
    if (!bar)
        return;
    // A bar ignores a value outside its range; a run that goes past the top shows a full bar.
    value = qBound(bar->minimum(), value, bar->maximum());
    if (bar->value() == value)
        return;
    const bool updates = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(updates); // schedules one paint instead of painting now
}

bool processMessagesForProgress()
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < ProgressPaintIntervalMs)
        return false;
    processMessagesDuringLoop();
    last.start();
    return true;
}

void showProgress(QProgressBar* bar, int value, QLabel* counter)
{
    setProgressValue(bar, value);
    if (counter)
        counter->setText(QString::number(value));
    processMessagesForProgress();
}

} // namespace platform
