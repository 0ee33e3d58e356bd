#pragma once
// The window toolkit's own texts in the language in use: the buttons and labels of the standard
// dialogs (file dialogs, message boxes, button boxes, the context menus of text fields) come from
// Qt's translation catalogues, which Debian ships in qt6-translations-l10n.

namespace orvanta {

// Puts Qt's catalogue of the language in use (qtbase_<code> from the toolkit's translations
// folder) into the running application, in place of one of another language it had; English needs
// none (Qt's own texts are English). Gives whether the toolkit now speaks that language. Without
// the catalogue the dialogs stay in English and the program goes on.
bool use_toolkit_texts();

}  // namespace orvanta
