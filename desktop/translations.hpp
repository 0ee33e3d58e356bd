#pragma once
// The window toolkit's own texts in German: the buttons and labels of the standard dialogs (file
// dialogs, message boxes) come from Qt's translation catalogues, which Debian ships in
// qt6-translations-l10n.

namespace orvanta {

// Loads Qt's German catalogue for its base texts from the toolkit's translations folder into the
// running application, once; gives whether it is in effect. Without the catalogue the dialogs
// stay in English and the program goes on.
bool use_german_toolkit_texts();

}  // namespace orvanta
