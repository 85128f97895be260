#pragma once

// How a pass over many records tells its caller how far it has come. The
// passes themselves show nothing; the caller decides what is seen, and with
// what words.

/// Told of each record or page a pass has done.
struct Progress {
  virtual ~Progress() = default;
  /// Record or page `number` (counted from 1) is done. `text` is what the
  /// pass made of it where that names a path, otherwise empty; it lasts only
  /// for the call.
  virtual void reached(long number, const char* text) = 0;
  /// The pass is over, whether it went through every record or stopped at a
  /// failure. Called once, and only by passes that say they call it.
  virtual void ended() = 0;
};

/// Progress nobody watches: a pass run for what it makes alone.
struct NoProgress : Progress {
  void reached(long, const char*) override {}
  void ended() override {}
};
