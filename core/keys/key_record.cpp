// Key recording ("-LOG").
#include "core/keys/key_record.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/host/file_name_case.h"
#include "core/runtime/front_end_protocol.h"
#include "core/keys/key_maps.h"
#include "core/keys/key_playback.h"
#include "core/runtime/startup_options.h"

namespace {
// True once a whole event has gone into the file since it was last opened; idle waits count only
// while it is set, so an unchanged file is not reopened.
bool RecordWritten = false;
u32 IdleWaits = 0;
char RecordPath[1024];

// Handles are kept above the standard streams, so that 0 can mean none.
int KeepHandle(int fd) {
  if (fd < 0 || fd > 2) return fd;
  // F_DUPFD picks the lowest free descriptor from 3 up, so 0 becomes 3 if that is free; a failure
  // passes on as -1.
  int moved = fcntl(fd, F_DUPFD, 3);
  close(fd);
  return moved;
}
}  // namespace

void OpenKeyFiles() {
  // Comes before the early return below, since the key map is needed without a key file too.
  SetUpControlKeyMap(VezoKeyBinding != 0);
  KeyRecordFile = 0;
  CloseKeyPlaybackFile();
  RecordWritten = false;
  IdleWaits = 0;
  if (!KeyFileName[0]) return;
  if (KeyFileMode == KeyFileRecord) {
    if (!ResolvePathNoCase(KeyFileName, RecordPath, sizeof RecordPath)) {
      // No existing file matched, so the name is taken as given and O_CREAT makes the file.
      u32 i = 0;
      for (; KeyFileName[i] && i + 1 < sizeof RecordPath; ++i) RecordPath[i] = KeyFileName[i];
      RecordPath[i] = 0;
    }
    int fd = KeepHandle(open(RecordPath, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    // The handle is kept in 16 signed bits: 0x8000 would turn negative and count as closed.
    if (fd > 0 && fd <= 0x7FFF) KeyRecordFile = static_cast<i16>(fd);
    else if (fd >= 0) close(fd);
  } else if (KeyFileMode == KeyFilePlayback) {
    OpenKeyPlaybackFile(KeyFileName);
  }
}

bool KeyRecordOpen() { return KeyRecordFile > 0; }

void RecordKeyEvent() {
  if (!KeyRecordOpen()) return;
  u8 bytes[3] = {KeyEvent.modifiers, KeyEvent.keyCode, KeyEvent.character};
  if (write(KeyRecordFile, bytes, 3) == 3) RecordWritten = true;
}

void NoteIdleKeyWait() {
  if (!KeyRecordOpen() || !RecordWritten) return;
  if (++IdleWaits < 100) return;
  IdleWaits = 0;
  close(KeyRecordFile);
  KeyRecordFile = 0;
  RecordWritten = false;
  // Without O_TRUNC the events recorded so far stay, and new ones follow them.
  int fd = KeepHandle(open(RecordPath, O_WRONLY | O_APPEND));
  if (fd > 0 && fd <= 0x7FFF) KeyRecordFile = static_cast<i16>(fd);
  else if (fd >= 0) close(fd);  // recording stops
}

void CloseKeyRecordFile() {
  if (KeyRecordOpen()) close(KeyRecordFile);
  KeyRecordFile = 0;
  RecordWritten = false;
}
