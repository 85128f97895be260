#pragma once

/// `tarvelo-kit show ...`; argv[0] is "show". Shows a display file as the
/// BBS shows it to callers, or writes it as a web page or a picture. The
/// command's exit code.
int runShow(int argc, char** argv);
