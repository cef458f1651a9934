#pragma once

// Signals whose default action would end the till without a word.

// A file that grows past the process's file size limit raises SIGXFSZ, whose
// default action ends the process in the middle of whatever it was writing.
// Ignored, the write fails with "File too large" instead, which the store
// reports like a full disk. Does nothing where the platform has no such signal.
void ignoreFileSizeSignal();
