#pragma once

/// Writes the banner that opens every run: fourteen lines of 78 columns in
/// code page 437, then an empty line.
void showBanner();

/// Writes the two help pages, each after a key prompt; an extended key at a
/// prompt ends the help there.
void showHelp();
