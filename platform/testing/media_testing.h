#pragma once

// Resets of the drives' state that lasts for a run, for tests that change
// the drive settings or the files behind them between runs.

/// Forgets the images and the DOSBox configuration taken so far, closing
/// the image files and every file opened on them.
void forgetMedia();

/// Forgets the link that was reported last, so that the next one is told
/// again.
void forgetReportedLink();
