/*
 * Builds the real DesktopSeams by filling each std::function member with a lambda that calls a Qt
 * message box, file dialog, desktop-services, clipboard or standard clock routine. The message-box
 * lambdas capture the title by value, so the returned struct refers to none of this function's
 * locals. Both file dialogs turn a cancelled or empty choice into std::nullopt through
 * chosen_path.
 */
#include "desktop/widgets/seams.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace orvanta {

namespace {

std::optional<std::filesystem::path> chosen_path(const QString& name) {
    // Qt's file dialogs give an empty name when nothing was chosen, so it maps to no path rather
    // than to an empty path.
    if (name.isEmpty()) return std::nullopt;
    return std::filesystem::path(name.toStdString());
}

// Qt takes several filters as one string split by ";;": {"Text (*.txt)", "Alle Dateien (*.*)"}
// becomes "Text (*.txt);;Alle Dateien (*.*)".
QString filter_text(const FileDialogRequest& request) { return request.filters.join(QStringLiteral(";;")); }

}  // namespace

DesktopSeams real_desktop_seams() {
    DesktopSeams seams;
    const QString title = QString::fromUtf8(MESSAGE_BOX_TITLE);
    seams.info = [title](QWidget* parent, const QString& text) { QMessageBox::information(parent, title, text); };
    seams.warning = [title](QWidget* parent, const QString& text) { QMessageBox::warning(parent, title, text); };
    seams.error = [title](QWidget* parent, const QString& text) { QMessageBox::critical(parent, title, text); };
    seams.ask_yes_no = [title](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    seams.open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // A dialog object, unlike the static helper, lets the default suffix be set, so a name typed
    // without an extension gets it appended.
    seams.save_file = [](QWidget* parent, const FileDialogRequest& request) {
        QFileDialog dialog(parent, request.title, QString(), filter_text(request));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.default_suffix);
        dialog.selectFile(request.proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::optional<std::filesystem::path>();
        }
        return chosen_path(dialog.selectedFiles().front());
    };
    seams.open_file = [](QWidget* parent, const FileDialogRequest& request) {
        return chosen_path(QFileDialog::getOpenFileName(parent, request.title, request.proposed, filter_text(request)));
    };
    seams.set_clipboard_text = [](const QString& text) { QApplication::clipboard()->setText(text); };
    seams.set_clipboard_image = [](const QImage& image) { QApplication::clipboard()->setImage(image); };
    seams.now = [] { return std::chrono::system_clock::now(); };
    // Seconds from the steady clock's arbitrary epoch: only the difference between two calls means
    // anything, and it does not jump when the wall clock is set.
    seams.monotonic_seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    return seams;
}

}  // namespace orvanta
