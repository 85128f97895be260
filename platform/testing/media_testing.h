#pragma once

// Resets of the drives' state that lasts for a run, for tests that change
// the drive settings or the files behind them between runs, and a walk
// through an image for the fuzzer.

#include <string>

/// Forgets the images and the DOSBox configuration taken so far, closing
/// the image files and every file opened on them.
void forgetMedia();

/// Forgets the link that was reported last, so that the next one is told
/// again.
void forgetReportedLink();

/// Takes the host file as a CD image, as a drive setting naming it does,
/// and reads it as `index scan` does: the whole tree, then every file read
/// to its end (at most 256 KiB) and at a position. For the fuzzer, which
/// holds that nothing in an image's records leads outside it.
void readImageTree(const std::string& imagePath);
