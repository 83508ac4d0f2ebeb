#pragma once
// What the player must be told about the save, as message boxes: the progress was restored from
// the last good save, it was lost, it cannot be saved, or another game holds the data folder.
// Each notice is posted once a run (a failing save that keeps failing tells the player once) and
// shown when a screen can take a popup: the title, the lobby or the stage on top of the focus
// stack with the loading curtain down. One notice shows at a time, the next after it is closed.
#include <string>

namespace SaveNotices {

enum class Kind {
  Restored,    // "Msg_Save_Restored": the current save was damaged; the last good one was read
  Lost,        // "Msg_Save_Lost": damaged with no good save beside it; starting afresh
  CannotSave,  // "Msg_Save_Failed": a save did not land (folder not writable, disk full)
  InUse,       // "Msg_Save_InUse": another game holds the data folder; this one saves nothing
};

// The message key of a notice.
const char* MessageKey(Kind kind);
// Queues the notice unless it was posted before in this run.
void Post(Kind kind);
bool Pending();
// Shows the next notice when a screen can take it; the app calls it once a frame.
void Pump();
// Forgets what was posted (tests).
void Reset();

}  // namespace SaveNotices
