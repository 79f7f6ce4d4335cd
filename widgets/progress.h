#pragma once
// Progress displays of long loops: their values are set at once (so the numbers
// are always right), while painting them and letting messages through happens
// at most every ProgressPaintIntervalMs, and once more when the loop is over and
// the program is back in its event loop.
class QLabel;
class QProgressBar;

namespace platform {

constexpr int ProgressPaintIntervalMs = 50;

// The bar counts from 0 to top. A top below 1 (a run shorter than the margin its caller leaves)
// becomes 1: a bar from 0 to 0 is a busy indicator that would go on moving after the run.
void setProgressRange(QProgressBar* bar, int top);

// Sets the bar's value, held within its range, without the synchronous repaint that QProgressBar does for
// every visible step; the bar is painted with the next pass of the event loop.
void setProgressValue(QProgressBar* bar, int value);

// Lets pending messages (painting among them) through, but at most every
// ProgressPaintIntervalMs; returns whether it did.
bool processMessagesForProgress();

// One step of a loop's progress: the bar's value, the counter label's caption (when there is one),
// then processMessagesForProgress.
void showProgress(QProgressBar* bar, int value, QLabel* counter = nullptr);

} // namespace platform
