#pragma once

/// The release both programs report (`tarvelo --version`, `tarvelo-kit
/// --version`), as the build was given it: "1.0.0".
const char* tarveloVersion();
