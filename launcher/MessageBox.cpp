/*
 * Reports an error on standard error and, when a window can be shown, also in a modal Qt message
 * box, making a temporary QApplication if the process has none.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace launcher {
namespace {

void ShowBox(const std::string& text, const std::string& caption) {
    const QString platform = QGuiApplication::platformName();
    // Under the offscreen and minimal platforms no window would appear, so exec would wait for a
    // click that can never come.
    if (platform == "offscreen" || platform == "minimal") return;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace

bool DisplayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    // Only a QApplication can show widgets; under a plain QCoreApplication the message goes to
    // standard error alone.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ShowBox(text, caption);
        return;
    }
    if (QCoreApplication::instance() || !DisplayAvailable()) return;
    int argc = 1;
    char name[] = "launcher";
    char* argv[] = {name, nullptr};
    // The temporary application lives only until the box is closed and this function returns.
    const QApplication app(argc, argv);
    ShowBox(text, caption);
}

}  // namespace launcher
