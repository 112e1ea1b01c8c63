/*
 * Shows a modal error message after adjusting its punctuation, deriving a title from the
 * executable's name and letting long paths wrap.
 */
#include "ErrorBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

QString ErrorBoxText(const QString& message) {
    // Compares character codes: a final "d" (100) is above "." (46) and gets a full stop, while
    // "!" (33) or ")" (41) stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

QString ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first dot, so "APP.v2.exe" gives "App"; without a dot, left(-1) keeps the whole
    // name.
    const QString title = name.left(name.indexOf(u'.'));
    return title.left(1) + title.mid(1).toLower();
}

QString WrappableText(QString text) {
    return text.replace(u'\\', QStringLiteral("\\") + kLineBreakOpportunity);
}

namespace {

class TErrorBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

#ifdef Q_OS_WIN
  protected:
    // On Windows, Ctrl+C copies the box's title and text, as the system's own boxes do: the text
    // as it was given, without the breaks.
    void keyPressEvent(QKeyEvent* event) override {
        QMessageBox::keyPressEvent(event);
        if (event->matches(QKeySequence::Copy)) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->setText(clipboard->text().remove(kLineBreakOpportunity));
        }
    }
#endif
};

}  // namespace

void ShowErrorBox(const QString& message) {
    TErrorBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                  WrappableText(ErrorBoxText(message)), QMessageBox::Ok);
    box.exec();
}
