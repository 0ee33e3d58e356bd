// PLACEHOLDERS: the smallest stand-ins for what the detail windows provide; each goes when its
// real part lands.
#include "core/constants.hpp"
#include "desktop/orvanta_app.hpp"

namespace orvanta {

// PLACEHOLDERS (detail windows): the menu entries only say what is to come.
void OrvantaApp::show_info() { seams().info(this, QStringLiteral("Info")); }
void OrvantaApp::open_help() { seams().info(this, QStringLiteral("Hilfe")); }
void OrvantaApp::show_about() { seams().info(this, QString::fromUtf8(APP_TITLE.data(), APP_TITLE.size())); }
void OrvantaApp::open_website() { seams().info(this, QStringLiteral("Webseite")); }

}  // namespace orvanta
