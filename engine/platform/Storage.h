#pragma once
// Lasting player data. The files in the data folder (the settings store, the events file) are plain
// files on every platform; in the browser that folder lives in memory, backed by the page's storage.

namespace engine {

/// A file in the player's data folder was just written in full. The browser copies the folder to the
/// page's storage (at once, so a closed tab loses nothing already written); on the desktop the file
/// system already keeps it, and this does nothing.
void PlayerDataWritten();

}  // namespace engine
