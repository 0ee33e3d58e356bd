#include "desktop/widgets/window_fonts.hpp"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace orvanta {

void use_window_fonts() {
    // Liberation Sans (Arial's widths, Debian's fonts-liberation2) is close to Segoe UI; the
    // broader DejaVu Sans that fontconfig picks otherwise cuts labels at the window's 1240 px.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));
}

}  // namespace orvanta
