#pragma once

// The messages of a failing installation, shown as they arise and kept for
// its result, so that a dry run can tell them without reading the screen.

#include <string>
#include <vector>

/// Shows the message of a failure (or of a question declined) on the
/// console and keeps it.
void showFailure(const std::string& message);

/// The messages shown by showFailure since the last call, in order; the
/// record is emptied.
std::string takeFailureMessages();

/// Keeps the reason of a failure for the operator of a host (where a drive
/// stands, where a file was looked for, what to type instead): one line
/// without its line feed, told on standard error after the console's DOS
/// text.
void noteReason(const std::string& reason);

/// The reasons kept by noteReason since the last call, in order; the record
/// is emptied.
std::vector<std::string> takeFailureReasons();
