// One input of the I/O definition fuzz target: the bytes as a definition
// file, preprocessed and read; then every group opened, every entry's second
// pass, its put formats and help lines, and a reveal. The normal tests replay
// the committed corpus through the same body.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "core/target/emulator_config.h"
#include "debuginfo/store/debug_info_store.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_put_format.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_tree.h"

inline void RunIoDefinitionInput(const uint8_t* data, size_t size) {
  EnsureDebugInfoStore();
  const int fd = memfd_create("io-definition", MFD_CLOEXEC);
  if (fd < 0) return;
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  CpuId = static_cast<u16>(size % 8);
  PeripheralIoBase = 0xFFF000;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  u32 lines = IoLoadDefinitionPath(path.c_str());
  close(fd);
  for (u32 line = 1; line <= lines && line < IoVisibleLineLimit; ++line) lines = IoExpandLine(line);
  char text[256];
  for (u32 id = 1; id <= IoNodeHighId; ++id) {
    IoClearError();
    const IoNode* node = IoNodeRecord(id);
    if (!node) continue;
    IoPoolString(node->title, text, sizeof text);
    if (node->helpPosition) {
      IoSeekHelp(node->helpPosition);
      for (int n = 0; n < 1000 && !IoNextHelpLine(text, sizeof text); ++n) {
      }
    }
    if (IoParseEntryDetails(id, true) != 0) continue;
    for (u32 f = 0; f < IoFieldCount(); ++f) {
      const IoField* field = IoFieldRecord(f);
      IoFormatPutValue(IoPoolText(field->putFormat), 0x8000001F, text, sizeof text);
      IoPoolString(field->getFormat, text, sizeof text);
      // a packed title list: length bytes and characters, no NUL before its end
      for (const char* title = IoPoolText(field->titles); *title; title += 1 + static_cast<u8>(*title))
        for (u8 i = 1; i <= static_cast<u8>(*title); ++i)
          if (!title[i]) abort();
      for (u32 v = field->firstValue; v < field->valuesEnd; ++v)
        if (const IoValue* value = IoValueRecord(v)) IoPoolString(value->name, text, sizeof text);
    }
  }
  u32 line = 0;
  IoRevealNode(size % (IoNodeHighId + 2u), &line);
  IoCloseDefinition();
}
