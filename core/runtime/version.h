// The program's own version text for the banner and the About box.
#pragma once
const char* KestramVersionText();
