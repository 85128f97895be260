#pragma once

// The messages of a failing installation, shown as they arise and kept for
// its result, so that a dry run can tell them without reading the screen.

#include <string>

/// Shows the message of a failure (or of a question declined) on the
/// console and keeps it.
void showFailure(const std::string& message);

/// The messages shown by showFailure since the last call, in order; the
/// record is emptied.
std::string takeFailureMessages();
