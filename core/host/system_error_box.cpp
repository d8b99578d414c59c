// The boxes of the host services.
#include "core/host/system_error_box.h"

#include "core/runtime/core_messages.h"
#include "core/runtime/emulator_error_text.h"
#include "core/host/host_interface.h"
#include "core/runtime/string_helpers.h"
#include "resources/string_table.h"

const char* const KestramErrorTitle = "KESTRAM ERROR";
const char* const SystemErrorTitle = "System Error";

bool ShowSystemErrorBox(u16 pendingMessageId) {
  const char* text = pendingMessageId == PendingEmulatorText ? EmulatorErrorText : ResString(pendingMessageId);
  // At most one leading newline is dropped, then all the spaces after it, so the box starts with
  // the text itself.
  if (*text == '\n') ++text;
  while (*text == ' ') ++text;
  // The extra 256 bytes leave room for the newline and the question appended below.
  char box[MessageTextSize + 256];
  StrCopyBounded(box, sizeof box, text);
  if (pendingMessageId == 808 || pendingMessageId == 809) {
    ShowHostMessageBox(box, SystemErrorTitle, HostBoxOk);
    return false;
  }
  StrAppendBounded(box, sizeof box, "\n");
  StrAppendBounded(box, sizeof box, ResString(802));
  // The default message box answers HostAnswerOk, which is not Yes, so without a front end this
  // returns false.
  return ShowHostMessageBox(box, SystemErrorTitle, HostBoxYesNo) == HostAnswerYes;
}
