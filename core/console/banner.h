// The banner printed at start-up and by "VER".
#pragma once

extern const char* BannerProduct;
extern const char* BannerVersion;
extern const char* BannerLegalNotice;
// The emulator's identification text.
extern const char* EmulatorIdText;

void PrintBanner();
