// Qt's own texts (file and font dialogs, the buttons of message boxes) in
// Japanese, as the rest of the program.
#pragma once

// Installs Qt's Japanese translations once (a missing translation file
// leaves Qt's English texts); true when they are in place.
bool InstallQtJapaneseTexts();
